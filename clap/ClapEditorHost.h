/*
 * Declares the wrapper that owns the processor's editor for the CLAP gui calls and privately
 * listens to the editor's size changes.
 */
#pragma once

#include "clap/ClapAbi.h"
#include "clap/ClapHostExtensions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace rsq::clap
{
// The processor's editor embedded in a host's X11 window. Everything here runs on the main thread,
// which is JUCE's message thread.
class ClapEditorHost final : private juce::ComponentListener
{
public:
    ClapEditorHost (juce::AudioProcessor& processor, const ClapHostExtensions& host);
    ~ClapEditorHost() override;

    bool create();
    void destroy();
    bool exists() const noexcept { return editor != nullptr; }

    bool setParent (unsigned long x11Window);
    bool getSize (std::uint32_t& width, std::uint32_t& height) const;
    bool canResize() const;
    bool getResizeHints (clap_gui_resize_hints& hints) const;
    bool adjustSize (std::uint32_t& width, std::uint32_t& height) const;
    bool setSize (std::uint32_t width, std::uint32_t height);
    bool show();
    bool hide();

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    juce::Rectangle<int> constrained (int width, int height) const;

    juce::AudioProcessor& processor;
    // Held by reference, so the extensions object must outlive this wrapper; its gui table may be
    // null.
    const ClapHostExtensions& host;
    // Owns the editor from create until destroy, which the destructor also calls.
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    // True only while setSize applies a host request; componentMovedOrResized reads it.
    bool resizingForHost = false;
};
} // namespace rsq::clap
