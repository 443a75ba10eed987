#pragma once

// How the editor's pages create their widgets: one factory per kind of widget, so every widget of a
// kind is configured the same way. Each registers the widget on the page being built, with its
// rectangle in the 1440 x 768 design space, and returns it for the editor to keep.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class RuvonaSovelQelAudioProcessorEditor;

namespace rsq::gui
{
class Panel;
class QelButton;
class QelComboBox;
class QelKnob;
class TabButton;
class ValueLabel;
class FilterCurveDisplay;
class LfoDisplay;
class EnvelopeDisplay;
class WaveformDisplay;
} // namespace rsq::gui

namespace rsq::editor
{
class TileBackground;

// Button styles: the look of a QelButton and the role marks set from it.
namespace buttonStyles
{
constexpr int plain = 0;
constexpr int accentToggle = 1;
constexpr int dangerToggle = 2;
constexpr int accentAction = 3;
constexpr int dangerAction = 4;
} // namespace buttonStyles

class WidgetFactory
{
public:
    explicit WidgetFactory (RuvonaSovelQelAudioProcessorEditor& editorToBuild) : editor (editorToBuild) {}

    // The page ("GLOBAL", "MAIN", "FX", "MOD" or "BROWSER") that new widgets go to.
    juce::String page { "GLOBAL" };

    // Tags the widget with the current page, adds it on top of the editor's children and records its
    // design rectangle. Its bounds are set by the next scaled layout.
    juce::Component* addToPage (std::unique_ptr<juce::Component> widget, juce::Rectangle<int> designBounds);

    template <typename Widget>
    Widget* add (std::unique_ptr<Widget> widget, juce::Rectangle<int> designBounds)
    {
        auto* raw = widget.get();
        addToPage (std::move (widget), designBounds);
        return raw;
    }

    rsq::gui::Panel* makePanel (const juce::String& title, juce::Rectangle<int> bounds);
    TileBackground* makeTileBackground (const juce::String& text, juce::Rectangle<int> bounds, bool active);
    rsq::gui::QelKnob* makeKnob (const juce::String& caption, juce::Rectangle<int> bounds, const juce::String& parameterId,
                                 double defaultValue);
    rsq::gui::QelComboBox* makeComboBox (const juce::String& caption, juce::Rectangle<int> bounds,
                                         const juce::String& parameterId, const juce::StringArray& items);
    rsq::gui::TabButton* makeTabButton (const juce::String& text, juce::Rectangle<int> bounds, bool selected);
    rsq::gui::QelButton* makeButton (const juce::String& text, juce::Rectangle<int> bounds, const juce::String& parameterId,
                                     int style, bool togglesOnClick);
    rsq::gui::ValueLabel* makeValueLabel (const juce::String& text, juce::Rectangle<int> bounds,
                                          const juce::String& parameterId);
    juce::Slider* makeParameterProxySlider (juce::Rectangle<int> bounds, const juce::String& parameterId, double value);
    rsq::gui::FilterCurveDisplay* makeFilterCurveDisplay (juce::Rectangle<int> bounds);
    rsq::gui::LfoDisplay* makeLfoDisplay (juce::Rectangle<int> bounds);
    rsq::gui::EnvelopeDisplay* makeEnvelopeDisplay (juce::Rectangle<int> bounds);
    rsq::gui::WaveformDisplay* makeWaveformDisplay (juce::Rectangle<int> bounds);
    // Configured and registered by the caller.
    static std::unique_ptr<juce::Slider> makeScrollBarSlider();

private:
    RuvonaSovelQelAudioProcessorEditor& editor;
};
} // namespace rsq::editor
