// The three oscillator sections of the MAIN page and their own behaviours: the ON toggle and the
// dimming of a switched-off section, stepping the wave, keeping the wave category in line with the
// wave, and the octave selector that shows and sets the transposition in whole octaves.

#include "editor/EditorItemLists.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "editor/WidgetFactory.h"
#include "gui/CycleDisplays.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"

#include <cmath>

using rsq::editor::WidgetFactory;
namespace buttonStyles = rsq::editor::buttonStyles;

namespace
{
// One oscillator section: its heading, the parameter-id prefix that every control in the section
// is bound to, and the y where its tile starts. The three rows are 162 pixels apart.
struct OscillatorSectionRow
{
    const char* title;
    const char* prefix;
    int top;
};

// clang-format off
const OscillatorSectionRow oscillatorSections[] = {
    { "OSC A", "oscA", 116 },
    { "OSC B", "oscB", 278 },
    { "OSC C", "oscC", 440 },
};

// One knob of an oscillator row. The suffix is appended to the section prefix to form the
// parameter id.
struct KnobRow
{
    const char* caption;
    const char* suffix;
    double defaultValue;
};

// buildOscillatorSection lays these nine knobs out left to right from x = 244 in 48-pixel steps,
// so the row ends at 244 + 9 * 48 = 676, inside the tile that spans 18..680.
const KnobRow oscillatorKnobs[] = {
    { "Semi",   "_semi",           0.0 },
    { "Cent",   "_cent",           0.0 },
    { "Morph",  "_morph",          0.0 },
    { "Phase",  "_phase",          0.0 },
    { "Drift",  "_drift",          0.0 },
    { "Detune", "_unison_detune",  0.0 },
    { "Spread", "_stereo_spread",  0.0 },
    { "Level",  "_level",          0.7 },
    { "Pan",    "_balance",        0.0 },
};
// clang-format on

constexpr float switchedOffAlpha = 0.38f;
// Worked through, id 1 shows +3 octaves and id 7 shows -3. That is why chooseOscillatorOctave
// clamps ids to 1..7 and updateOctaveSelector clamps octaves to -3..3.
constexpr int octaveZeroItemId = 4; // "0 Oct"; item id k shows the octave 4 - k
// Waves 0..5 form category 0, 6..11 form category 1, and 12 onward form category 2.
constexpr int wavesPerCategory = 6;

// Has no range check; the index must already be 0..2.
juce::String oscillatorPrefix (int index) { return oscillatorSections[index].prefix; }

// Rounds halves to even, as the octave display and the wave reads expect (6 / 12 shows "0 Oct").
int roundHalfToEven (float value) { return (int) std::nearbyint (value); }
} // namespace

// Integer division clamped to 0..2: wave 7 gives 1, and wave 20 gives 3, which is held to 2. A
// negative wave such as -1 gives 0, because the division rounds toward zero.
int RuvonaSovelQelAudioProcessorEditor::waveCategoryOf (int waveIndex)
{
    return juce::jlimit (0, 2, waveIndex / wavesPerCategory);
}

// Category 1 maps to wave 6 and category 2 to wave 12. Every other value, including 0 and
// out-of-range categories, maps to wave 0.
int RuvonaSovelQelAudioProcessorEditor::firstWaveOfCategory (int category)
{
    return category == 1 || category == 2 ? category * wavesPerCategory : 0;
}

// Every control made here, apart from the tile background, is also pushed into
// oscSectionControls[index]. updateOscillatorEnabledLook walks that list to dim the section, so
// the background is never dimmed.
void RuvonaSovelQelAudioProcessorEditor::buildOscillatorSection (WidgetFactory& make, int index)
{
    const auto& section = oscillatorSections[index];
    const juce::String prefix = section.prefix;
    const int t = section.top;
    auto& controls = oscSectionControls[(size_t) index];
    // Returns the widget, so each control can be created and registered in one expression. It
    // holds controls by reference.
    const auto keep = [&controls] (auto* widget)
    {
        controls.push_back (widget);
        return widget;
    };

    // Only OSC A's tile gets true for the last argument.
    make.makeTileBackground ({}, { 18, t + 8, 662, 142 }, index == 0);
    keep (make.makeValueLabel (section.title, { 22, t + 12, 46, 22 }, {}));

    auto* onButton = keep (make.makeButton ("ON", { 74, t + 14, 42, 22 }, prefix + "_enabled", buttonStyles::accentToggle, true));
    // Starts lit, which matches the fallback of 1 that updateOscillatorEnabledLook uses when the
    // parameter is missing.
    onButton->setToggleState (true, juce::dontSendNotification);
    auto* category = keep (make.makeComboBox ({}, { 124, t + 8, 116, 42 }, prefix + "_wave_category",
                                              rsq::editor::oscWaveCategoryItems()));
    auto* wave = keep (make.makeComboBox ({}, { 246, t + 8, 112, 42 }, prefix + "_wave_index", rsq::editor::oscWaveItems()));
    // The step buttons get no parameter id. They are kept in oscWavePreviousButtons and
    // oscWaveNextButtons.
    auto* previous = keep (make.makeButton ("<", { 362, t + 18, 24, 22 }, {}, buttonStyles::plain, false));
    auto* next = keep (make.makeButton (">", { 388, t + 18, 24, 22 }, {}, buttonStyles::plain, false));
    // The octave combo has no parameter of its own. It shows and sets the _semi parameter through
    // updateOctaveSelector and chooseOscillatorOctave, and the viewID property carries its name
    // instead.
    auto* octave = keep (make.makeComboBox ({}, { 418, t + 8, 58, 42 }, {}, rsq::editor::octaveSelectorItems()));
    octave->getProperties().set ("viewID", prefix + "_octave_select");
    octave->setSelectedId (octaveZeroItemId, juce::dontSendNotification);
    // The editor listens to the octave, category and wave combos.
    octave->addListener (this);
    category->addListener (this);
    wave->addListener (this);
    keep (make.makeComboBox ({}, { 482, t + 8, 76, 42 }, prefix + "_unison_voices", rsq::editor::unisonVoiceItems()));
    keep (make.makeComboBox ({}, { 564, t + 8, 78, 42 }, prefix + "_filter_destination",
                             rsq::editor::filterDestinationItems()));
    auto* preview = keep (make.makeWaveformDisplay ({ 22, t + 48, 216, 88 }));

    // These per-index arrays are how the other methods in this file reach each section's widgets.
    // The sync methods check their entries for null before using them.
    oscEnableButtons[(size_t) index] = onButton;
    oscWaveCategoryCombos[(size_t) index] = category;
    oscWaveCombos[(size_t) index] = wave;
    oscWavePreviousButtons[(size_t) index] = previous;
    oscWaveNextButtons[(size_t) index] = next;
    oscOctaveCombos[(size_t) index] = octave;
    oscWaveDisplays[(size_t) index] = preview;

    // Knobs start right of the waveform display, which spans 22..238.
    int x = 244;
    for (const auto& knob : oscillatorKnobs)
    {
        keep (make.makeKnob (knob.caption, { x, t + 54, 48, 58 }, prefix + knob.suffix, knob.defaultValue));
        x += 48;
    }
}

// After the write, the look of all three sections is recomputed, not only the one toggled.
void RuvonaSovelQelAudioProcessorEditor::toggleOscillatorEnabled (juce::Button& toggle, const juce::String& parameterId)
{
    // The attachment has usually written the value already; then this write is skipped as unchanged.
    setParameterFromUi (parameterId, toggle.getToggleState() ? 1.0f : 0.0f);
    updateOscillatorEnabledLook();
}

void RuvonaSovelQelAudioProcessorEditor::updateOscillatorEnabledLook()
{
    // Reads the state from the parameter rather than from the button. With a fallback of 1, a
    // missing parameter leaves the section lit.
    for (int i = 0; i < 3; ++i)
    {
        const bool enabled = parameterValueOr (oscillatorPrefix (i) + "_enabled", 1.0f) >= 0.5f;
        auto* onButton = oscEnableButtons[(size_t) i];
        for (auto* control : oscSectionControls[(size_t) i])
            // The ON toggle stays fully visible so a dimmed section can be switched on again.
            // setAlpha repaints only when the stored alpha changes.
            if (control != nullptr)
                control->setAlpha (enabled || control == onButton ? 1.0f : switchedOffAlpha);
    }
}

// Takes the wave from the parameter, or else from the wave combo (id minus 1, floored at 0), then
// writes the matching category and moves the category combo quietly. For example, a wave value of
// 8.0 gives wave 8, category 1 and combo id 2.
void RuvonaSovelQelAudioProcessorEditor::syncOscillatorWaveSelectors (int index)
{
    if (index < 0 || index > 2 || oscWaveCombos[(size_t) index] == nullptr)
        return;
    const auto prefix = oscillatorPrefix (index);
    const int fromCombo = juce::jmax (0, oscWaveCombos[(size_t) index]->getSelectedId() - 1);
    const int wave = juce::jmax (0, roundHalfToEven (parameterValueOr (prefix + "_wave_index", (float) fromCombo)));
    const int category = waveCategoryOf (wave);

    // oscWaveSelectorGuard is true while the category is written and its combo moved. It goes back
    // to its previous value when the function returns.
    const juce::ScopedValueSetter<bool> guard (oscWaveSelectorGuard, true);
    setParameterFromUi (prefix + "_wave_category", (float) category);
    if (auto* combo = oscWaveCategoryCombos[(size_t) index]; combo != nullptr && combo->getSelectedId() != category + 1)
        combo->setSelectedId (category + 1, juce::dontSendNotification);
}

// Wraps at both ends. A negative direction steps -1, and zero or positive steps +1. With n = 18,
// current 17 and direction 1, the next wave is (17 + 1 + 18) % 18 = 0. From 0 with direction -1,
// it is (0 - 1 + 18) % 18 = 17.
void RuvonaSovelQelAudioProcessorEditor::stepOscillatorWave (int index, int direction)
{
    if (index < 0 || index > 2 || oscWaveCombos[(size_t) index] == nullptr)
        return;
    auto* combo = oscWaveCombos[(size_t) index];
    const auto waveNames = rsq::editor::oscWaveItems();
    const int n = waveNames.size();
    if (n == 0)
        return;
    const auto waveId = oscillatorPrefix (index) + "_wave_index";
    const int fromCombo = combo->getSelectedId() - 1;
    // The parameter value wins over the combo. It is rounded and then held inside the list so that
    // the modulo below starts from a valid wave.
    const int current = juce::jlimit (0, n - 1, roundHalfToEven (parameterValueOr (waveId, (float) fromCombo)));
    const int next = (current + (direction < 0 ? -1 : 1) + n) % n;

    // The attachment writes the wave as the combo moves; the category follows here, since the
    // combo's own reaction answers only a choice made in its popup.
    combo->setSelectedId (next + 1, juce::sendNotificationSync);
    setParameterFromUi (waveId, (float) next);
    syncOscillatorWaveSelectors (index);
    refreshDisplays();

    // The status text numbers oscillators from 1, so OSC A reads "OSC 1".
    if (statusLabel != nullptr)
        statusLabel->setText ("OSC " + juce::String (index + 1) + " Wave: " + waveNames[next], juce::dontSendNotification);
}

// Shows semitones as whole octaves. _semi 12 gives octave 1 and id 3. _semi 6 gives 0.5, which
// rounds to 0 and shows "0 Oct". _semi 18 gives 1.5, which rounds to 2 and shows id 2. Beyond 36
// semitones either way, the octave is held at ±3.
void RuvonaSovelQelAudioProcessorEditor::updateOctaveSelector (int index)
{
    if (index < 0 || index > 2 || oscOctaveCombos[(size_t) index] == nullptr)
        return;
    const int semitones = roundHalfToEven (parameterValueOr (oscillatorPrefix (index) + "_semi", 0.0f));
    const int octave = juce::jlimit (-3, 3, roundHalfToEven ((float) semitones / 12.0f));
    // The combo is touched only when its id differs, and always without notification, so no
    // listener runs.
    if (auto* combo = oscOctaveCombos[(size_t) index]; combo->getSelectedId() != octaveZeroItemId - octave)
        combo->setSelectedId (octaveZeroItemId - octave, juce::dontSendNotification);
}

// Clamps the item id to 1..7 and writes whole octaves of semitones. For example, id 2 writes (4 -
// 2) * 12 = 24 and id 6 writes -24.
void RuvonaSovelQelAudioProcessorEditor::chooseOscillatorOctave (int index, int itemId)
{
    const int clamped = juce::jlimit (1, 7, itemId);
    setParameterFromUi (oscillatorPrefix (index) + "_semi", (float) ((octaveZeroItemId - clamped) * 12));
    oscOctaveCombos[(size_t) index]->setSelectedId (clamped, juce::dontSendNotification);
    // Re-reads the stored _semi value, so the combo ends on what the parameter holds rather than
    // on the clicked id.
    updateOctaveSelector (index);
    refreshDisplays();
}

// On a user's choice, writes the category and moves the wave to the category's first wave. For
// example, category 1 sets wave 6 and wave combo id 7.
void RuvonaSovelQelAudioProcessorEditor::chooseOscillatorWaveCategory (int index, int category, bool usersChoice)
{
    // Only the user's own choice resets the wave: a preset load, undo or automation that moves the
    // category must leave the wave the preset or the host set.
    if (usersChoice)
    {
        const auto prefix = oscillatorPrefix (index);
        const int firstWave = firstWaveOfCategory (category);
        setParameterFromUi (prefix + "_wave_category", (float) category);
        setParameterFromUi (prefix + "_wave_index", (float) firstWave);
        // The guard covers only the combo move, which comes after both parameter writes.
        const juce::ScopedValueSetter<bool> guard (oscWaveSelectorGuard, true);
        if (auto* wave = oscWaveCombos[(size_t) index])
            wave->setSelectedId (firstWave + 1, juce::dontSendNotification);
    }
    refreshDisplays();
}

// A user's choice writes the wave, and syncOscillatorWaveSelectors then derives the category from
// it. Any other change only refreshes the displays.
void RuvonaSovelQelAudioProcessorEditor::chooseOscillatorWave (int index, int waveIndex, bool usersChoice)
{
    if (usersChoice)
    {
        setParameterFromUi (oscillatorPrefix (index) + "_wave_index", (float) waveIndex);
        syncOscillatorWaveSelectors (index);
    }
    refreshDisplays();
}
