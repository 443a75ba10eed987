#pragma once

// The toolkit's colours, shared with the editor's own displays.

#include <juce_graphics/juce_graphics.h>

namespace rsq::gui
{
struct Palette
{
    juce::Colour background, primary, primaryBright, shadow, text, outline, textSecondary, danger, accent, panel,
        surface, textMuted, gold, ledOff;
};

// clang-format off
inline const Palette palette {
    juce::Colour (0xff07111fu), // background
    juce::Colour (0xff2f7db8u), // primary
    juce::Colour (0xff4dbbefu), // primaryBright
    juce::Colour (0xff030712u), // shadow
    juce::Colour (0xffe7f2fau), // text
    juce::Colour (0xff1e3856u), // outline
    juce::Colour (0xff8ea6b8u), // textSecondary
    juce::Colour (0xffff6b5au), // danger
    juce::Colour (0xff43c8ffu), // accent
    juce::Colour (0xff0b1728u), // panel
    juce::Colour (0xff101f34u), // surface
    juce::Colour (0xff4e6072u), // textMuted
    juce::Colour (0xffd6b15cu), // gold
    juce::Colour (0xff273445u), // ledOff
};
// clang-format on
} // namespace rsq::gui
