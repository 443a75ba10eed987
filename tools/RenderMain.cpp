// rsq_render: renders notes or a MIDI file through the processor into a WAV file, for listening and
// for checks of the sound. Offline (non-real-time), so slow blocks are never cut. `--help` lists the
// options.

#include "FactoryPresetValues.h"
#include "OfflineRenderer.h"
#include "ParameterValues.h"
#include "RenderArguments.h"
#include "TextChecks.h"
#include "WavOutputFile.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdio>

namespace
{
volatile std::sig_atomic_t interruptedBy = 0;

// Ctrl-C or a kill ends the render between two blocks, so the temporary file is removed.
extern "C" void stopRendering (int signalNumber)
{
    interruptedBy = signalNumber;
}

// Every message is one or more whole lines starting with the program's name.
void report (const juce::String& lines)
{
    for (const auto& line : juce::StringArray::fromLines (lines.trimEnd()))
        std::fprintf (stderr, "rsq_render: %s\n", line.toRawUTF8());
}

int fail (const juce::String& message)
{
    report (message);
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    std::signal (SIGINT, stopRendering);
    std::signal (SIGTERM, stopRendering);
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    auto arguments = rsq::tools::parseRenderArguments (args, error);
    if (! arguments)
        return fail (error);
    if (arguments->help)
    {
        std::printf ("%s", rsq::tools::renderUsage().toRawUTF8());
        return 0;
    }
    if (arguments->listParameters)
    {
        std::printf ("%s", rsq::tools::parameterListing().toRawUTF8());
        return 0;
    }
    if (arguments->listFactory)
    {
        std::printf ("%s", rsq::tools::factoryPresetListing().toRawUTF8());
        return 0;
    }
    if (! arguments->outGiven)
        return fail ("--out is required (see --help)");
    const auto target = rsq::tools::checkOutputTarget (arguments->outPath, error);
    if (! target)
        return fail (error);
    if (arguments->warnings.isNotEmpty())
        report (arguments->warnings);

    const auto& request = arguments->request;
    // Bad input is refused before the output file exists.
    const auto events = rsq::tools::renderEvents (request, error);
    if (! events)
        return fail (error);
    rsq::tools::WavOutputFile output (*target);
    if (! output.open (request.sampleRate, error))
        return fail (error);
    bool written = true;
    const auto sink = [&] (const juce::AudioBuffer<float>& block, int n) {
        return interruptedBy == 0 && (written = output.write (block, n));
    };
    const auto outcome = rsq::tools::renderBlocks (request, *events, sink);
    if (outcome.message.isNotEmpty())
        report (outcome.message);
    if (interruptedBy != 0)
    {
        report ("interrupted; " + rsq::tools::printable (target->getFullPathName()) + " was left as it was");
        return 128 + interruptedBy;
    }
    if (! written)
        return fail ("writing " + rsq::tools::printable (target->getFullPathName()) + " failed (is the disk full?); it was left as it was");
    if (! outcome.ok)
        return 1;
    if (! output.finish (outcome.numSamples, error))
        return fail (error);
    if (arguments->verify && ! rsq::tools::verifyWav (output.written(), request.sampleRate, outcome.numSamples, error))
        return fail (error + "; " + rsq::tools::printable (target->getFullPathName()) + " was left as it was");
    if (! output.replaceTarget (error))
        return fail (error);
    std::printf ("%s: %lld samples at %g Hz\n", target->getFullPathName().toRawUTF8(),
                 static_cast<long long> (outcome.numSamples), request.sampleRate);
    return 0;
}
