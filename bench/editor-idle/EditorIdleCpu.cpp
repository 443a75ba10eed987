// The editor open, focused and idle on a private X server, ten seconds on each page: the share of
// one core the whole process used (user and system CPU time over wall time), and the paints seen.
// Usage: rsq_editor_idle [seconds per page]

#include "GuiScript.h"
#include "XvfbDisplay.h"

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

namespace
{
const char* const pageNames[] = { "MAIN", "FX", "MOD", "BROWSER" };

double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

// Lies over the whole editor and takes no clicks: any repaint in the editor paints it too.
struct PaintCounter : juce::Component
{
    PaintCounter() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

// The measured window, looked up when each step runs: the editor is opened by an earlier step.
struct Window
{
    std::function<juce::Component*()> component;
    PaintCounter* counter;
};

// Measures after two seconds for the page switch's own repaints; prints the share of one core.
void addMeasuredStep (rsq::test::Script& script, int secondsPerPage, const juce::String& name, Window window,
                      std::function<void()> prepare, std::function<void (double)> report)
{
    auto start = std::make_shared<std::pair<double, double>>();
    script.then (100, [window, prepare] {
        prepare();
        window.component()->addAndMakeVisible (*window.counter);
        window.counter->setBounds (window.component()->getLocalBounds());
    });
    script.then (2000, [window, start] {
        window.counter->paints = 0;
        *start = { processCpuSeconds(), juce::Time::getMillisecondCounterHiRes() * 0.001 };
    });
    script.then (secondsPerPage * 1000, [window, start, name, report] {
        const double cpu = processCpuSeconds() - start->first;
        const double wall = juce::Time::getMillisecondCounterHiRes() * 0.001 - start->second;
        const double share = 100.0 * cpu / wall;
        const auto* peer = window.component()->getPeer();
        std::printf ("%-28s %6.2f%% of one core (%.3f s CPU in %.1f s), %d paints, %s\n", name.toRawUTF8(), share, cpu, wall,
                     window.counter->paints, peer != nullptr && peer->isFocused() ? "focused" : "NOT focused");
        report (share);
    });
}

int measure (int secondsPerPage)
{
    RuvonaSovelQelAudioProcessor processor;
    for (int slot = 1; slot <= 3; ++slot)
        if (auto* type = processor.parameters.getParameter ("fx" + juce::String (slot) + "_type"))
            type->setValueNotifyingHost (type->convertTo0to1 ((float) slot));

    // Opened after the empty window's measurement, so that its timers stay out of that figure.
    std::unique_ptr<RuvonaSovelQelAudioProcessorEditor> editor;
    PaintCounter counter;

    rsq::test::Script script;

    // JUCE's own floor: an empty window of the same size, with the same message loop and timers of
    // the X peer, measured first.
    juce::Component emptyWindow;
    PaintCounter emptyCounter;
    double floor = 0.0;
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        std::printf ("display refresh rate reported: %.0f Hz (JUCE's window peers wake at it, 100 Hz when none)\n",
                     display->verticalFrequencyHz.value_or (0.0));
    addMeasuredStep (script, secondsPerPage, "empty JUCE window", { [&] { return &emptyWindow; }, &emptyCounter }, [&] {
        emptyWindow.setSize (1440, 768);
        emptyWindow.addToDesktop (0);
        emptyWindow.setVisible (true);
        emptyWindow.toFront (true);
    }, [&] (double share) { floor = share; });

    double worstAboveFloor = 0.0;
    script.then (100, [&] {
        emptyWindow.removeFromDesktop();
        editor.reset (static_cast<RuvonaSovelQelAudioProcessorEditor*> (processor.createEditor()));
        editor->addToDesktop (0);
        editor->setTopLeftPosition (0, 0);
        editor->setVisible (true);
        editor->toFront (true);
    });
    for (int page = 0; page < 4; ++page)
        addMeasuredStep (script, secondsPerPage, juce::String ("editor idle on ") + pageNames[page], { [&] { return editor.get(); }, &counter },
                         [&, page] { editor->selectPage (page); },
                         [&] (double share) { worstAboveFloor = juce::jmax (worstAboveFloor, share - floor); });
    script.run();
    editor->removeChildComponent (&counter);
    editor.reset();
    std::printf ("the editor adds at most %.2f%% of one core to an empty window\n", worstAboveFloor);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const int secondsPerPage = argc > 1 ? juce::jlimit (1, 120, std::atoi (argv[1])) : 10;
    rsq::clap::testhost::XvfbServer xvfb;
    if (! xvfb.start ("1600x900x24"))
    {
        std::printf ("Xvfb is not available: editor idle figures skipped\n");
        return 0;
    }
    const auto sandbox = juce::File::createTempFile ("rsq-editor-idle");
    sandbox.createDirectory();
    setenv ("HOME", sandbox.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", sandbox.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = measure (secondsPerPage);
    }
    sandbox.deleteRecursively();
    return result;
}
