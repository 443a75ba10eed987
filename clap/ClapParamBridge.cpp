/*
 * Exposes the processor's ranged parameters to a CLAP host in plain units and carries changes both
 * ways. The constructor records each parameter's hashed id and current plain value and builds a
 * sorted id table, so that each host lookup is a binary search. Host value events come in through
 * applyHostEvents. The editor's value and gesture changes arrive at the listener callbacks, which
 * queue them in a fixed ring that sendEditorChanges empties towards the host. HostChangeScope
 * marks a thread whose changes came from the host, and the callbacks drop those changes so they
 * are not echoed back.
 */
#include "clap/ClapParamBridge.h"

#include "clap/ClapParamIds.h"

#include <algorithm>
#include <cmath>

namespace rsq::clap
{
namespace
{
// Bool, int and choice parameters use the parameter's own text conversion and are flagged as
// stepped; every other ranged parameter is treated as continuous.
bool isStepped (const juce::RangedAudioParameter& p)
{
    return dynamic_cast<const juce::AudioParameterBool*> (&p) != nullptr
           || dynamic_cast<const juce::AudioParameterInt*> (&p) != nullptr
           || dynamic_cast<const juce::AudioParameterChoice*> (&p) != nullptr;
}

double plainOf (const juce::RangedAudioParameter& p, float normalised)
{
    return (double) p.convertFrom0to1 (normalised);
}

// Clamping first means a plain value outside the range maps to 0 or 1 rather than beyond.
float normalisedOf (const juce::RangedAudioParameter& p, double plain)
{
    const auto& range = p.getNormalisableRange();
    return p.convertTo0to1 (juce::jlimit (range.start, range.end, (float) plain));
}

// The value a continuous parameter takes for a plain value: clamped, then on its step grid. Text
// works in plain units throughout; a detour through the normalised value would move it by the
// normalised float's resolution (hundredths of a hertz near the top of a cutoff's range).
float legalPlainOf (const juce::RangedAudioParameter& p, double plain)
{
    const auto& range = p.getNormalisableRange();
    return range.snapToLegalValue (juce::jlimit (range.start, range.end, (float) plain));
}

int decimalsOfInterval (float interval)
{
    int decimals = 0;
    for (double step = interval; decimals < 7 && step > 0.0 && std::abs (step - std::round (step)) > 1.0e-6; step *= 10.0)
        ++decimals;
    return decimals;
}

// The fewest decimals, starting at the step's own, whose text reads back as exactly this value, so
// that text and value go back and forth without drifting.
juce::String continuousText (const juce::RangedAudioParameter& p, float legal)
{
    const auto& range = p.getNormalisableRange();
    // With interval 0 and a legal value of 440.25, zero decimals gives 440, which reads back
    // unequal; the count keeps rising until the text 440.25 reads back exactly.
    for (int decimals = decimalsOfInterval (range.interval); decimals <= 9; ++decimals)
    {
        const auto text = decimals == 0 ? juce::String (std::llround (legal)) : juce::String (legal, decimals);
        if (legalPlainOf (p, text.getDoubleValue()) == legal)
            return text;
    }
    return juce::String (legal, 9);
}
} // namespace

ClapParamBridge::ClapParamBridge (juce::AudioProcessor& processor, const ClapHostExtensions& hostExtensions)
    : host (hostExtensions)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            // The index used throughout this class is the position in params, which ids and
            // defaults share.
            params.push_back (ranged);
            ids.push_back (paramIdFor (ranged->getParameterID().toStdString()));
            // A host's "reset to default" must give the sound the plug-in starts with, which is
            // the Init patch's rather than the table's.
            defaults.push_back (plainOf (*ranged, ranged->getValue()));
        }

    for (int i = 0; i < (int) ids.size(); ++i)
        byId.emplace_back (ids[(size_t) i], i);
    std::sort (byId.begin(), byId.end());

    for (auto* p : params)
        p->addListener (this);
}

ClapParamBridge::~ClapParamBridge()
{
    for (auto* p : params)
        p->removeListener (this);
}

int ClapParamBridge::indexOf (clap_id id) const noexcept
{
    // The probe's index of -1 sorts ahead of every real pair with the same id, so lower_bound
    // lands on the first of them.
    const auto it = std::lower_bound (byId.begin(), byId.end(), std::pair<clap_id, int> { id, -1 });
    return it != byId.end() && it->first == id ? it->second : -1;
}

juce::RangedAudioParameter* ClapParamBridge::find (clap_id id) const noexcept
{
    const int index = indexOf (id);
    return index < 0 ? nullptr : params[(size_t) index];
}

bool ClapParamBridge::getInfo (std::uint32_t index, clap_param_info& info) const
{
    if (index >= params.size())
        return false;

    const auto& p = *params[index];
    info = {};
    info.id = ids[index];
    info.flags = paramIsAutomatable;
    if (isStepped (p))
        info.flags |= paramIsStepped;
    if (dynamic_cast<const juce::AudioParameterChoice*> (&p) != nullptr)
        info.flags |= paramIsEnum;
    info.cookie = nullptr;
    // The name is cut to nameSize - 1 characters, and copyToUTF8 stays within nameSize bytes,
    // terminator included.
    p.getName ((int) nameSize - 1).copyToUTF8 (info.name, nameSize);
    info.module[0] = '\0';
    info.min_value = p.getNormalisableRange().start;
    info.max_value = p.getNormalisableRange().end;
    info.default_value = defaults[index];
    return true;
}

bool ClapParamBridge::getValue (clap_id id, double& plainValue) const
{
    const auto* p = find (id);
    if (p == nullptr)
        return false;
    plainValue = plainOf (*p, p->getValue());
    return true;
}

bool ClapParamBridge::valueToText (clap_id id, double plainValue, char* buffer, std::uint32_t capacity) const
{
    const auto* p = find (id);
    if (p == nullptr || buffer == nullptr || capacity == 0 || ! std::isfinite (plainValue))
        return false;
    // A stepped parameter's text comes from its own getText at the clamped normalised value. A
    // continuous value is snapped to its grid first, so the text shows the value the parameter
    // would actually take.
    const auto text = isStepped (*p) ? p->getText (normalisedOf (*p, plainValue), (int) capacity - 1)
                                     : continuousText (*p, legalPlainOf (*p, plainValue));
    text.copyToUTF8 (buffer, capacity);
    return true;
}

bool ClapParamBridge::textToValue (clap_id id, const char* text, double& plainValue) const
{
    const auto* p = find (id);
    if (p == nullptr || text == nullptr)
        return false;
    const auto typed = juce::String::fromUTF8 (text);
    if (! isStepped (*p))
    {
        // Continuous text is parsed as a plain number and then clamped and snapped, so a typed
        // 20.004 on a 0.01 grid starting at 0 yields 20.0.
        const auto parsed = typed.getDoubleValue();
        if (! std::isfinite (parsed))
            return false;
        plainValue = legalPlainOf (*p, parsed);
        return true;
    }
    const auto normalised = p->getValueForText (typed);
    if (! std::isfinite (normalised))
        return false;
    // Stepped text is decoded by the parameter itself, and the normalised result is clamped before
    // it is turned into a plain value.
    plainValue = plainOf (*p, juce::jlimit (0.0f, 1.0f, normalised));
    return true;
}

void ClapParamBridge::applyHostEvents (const clap_input_events* events) noexcept
{
    if (events == nullptr || events->size == nullptr || events->get == nullptr)
        return;

    const auto count = events->size (events);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const auto* header = events->get (events, i);
        // Other event spaces and types, notes included, pass untouched. A header smaller than a
        // value event is skipped before the cast could read past it.
        if (header == nullptr || header->space_id != coreEventSpaceId
            || header->type != static_cast<std::uint16_t> (EventType::paramValue)
            || header->size < sizeof (clap_event_param_value))
            continue;

        const auto& event = *reinterpret_cast<const clap_event_param_value*> (header);
        auto* p = find (event.param_id);
        if (p == nullptr || ! std::isfinite (event.value))
            continue;

        // The same path as a host write in JUCE's own wrappers: the value, then the listeners (the
        // parameter state's atomic raw value among them). The host-change scope keeps our own
        // listener from echoing it.
        const auto normalised = normalisedOf (*p, event.value);
        if (normalised != p->getValue())
        {
            p->setValue (normalised);
            p->sendValueChangedMessageToListeners (normalised);
        }
    }
}

void ClapParamBridge::sendEditorChanges (const clap_output_events* out) noexcept
{
    if (out == nullptr || out->try_push == nullptr)
        return;

    // Changes leave one at a time, and finishedRead runs only after the host has accepted the
    // event. A refused change therefore stays at the front and is the first one sent next time,
    // which keeps the order.
    while (fifo.getNumReady() > 0)
    {
        int start1, size1, start2, size2;
        fifo.prepareToRead (1, start1, size1, start2, size2);
        // With one item requested, it lies in whichever of the two regions is non-empty.
        const auto& change = queue[(size_t) (size1 > 0 ? start1 : start2)];

        bool pushed = false;
        if (change.type == EventType::paramValue)
        {
            clap_event_param_value event {};
            event.header = { sizeof (event), 0, coreEventSpaceId, static_cast<std::uint16_t> (change.type), eventIsLive };
            event.param_id = ids[(size_t) change.index];
            event.cookie = nullptr;
            event.note_id = -1;
            event.port_index = -1;
            event.channel = -1;
            event.key = -1;
            event.value = change.plainValue;
            pushed = out->try_push (out, &event.header);
        }
        else
        {
            clap_event_param_gesture event {};
            event.header = { sizeof (event), 0, coreEventSpaceId, static_cast<std::uint16_t> (change.type), eventIsLive };
            event.param_id = ids[(size_t) change.index];
            pushed = out->try_push (out, &event.header);
        }

        if (! pushed)
            return; // the host's list is full: the rest goes out with its next call
        fifo.finishedRead (1);
    }
}

bool ClapParamBridge::isHostChangeOnThisThread() const noexcept
{
    const auto self = juce::Thread::getCurrentThreadId();
    for (const auto& slot : hostChangeThreads)
        if (slot.load (std::memory_order_acquire) == self)
            return true;
    return false;
}

void ClapParamBridge::push (const EditorChange& change)
{
    {
        // The lock serialises callers, since the FIFO allows only one writer at a time.
        const juce::SpinLock::ScopedLockType lock (producerLock);
        if (fifo.getFreeSpace() > 0)
        {
            int start1, size1, start2, size2;
            fifo.prepareToWrite (1, start1, size1, start2, size2);
            queue[(size_t) (size1 > 0 ? start1 : start2)] = change;
            fifo.finishedWrite (1);
        }
        else if (! overflowed.exchange (true))
        {
            // The host will reread every value on its main thread instead.
            host.requestCallback();
        }
    }
    host.requestParamFlush();
}

void ClapParamBridge::parameterValueChanged (int parameterIndex, float newValue)
{
    if (parameterIndex < 0 || parameterIndex >= (int) params.size() || isHostChangeOnThisThread())
        return;
    push ({ EventType::paramValue, parameterIndex, plainOf (*params[(size_t) parameterIndex], newValue) });
}

void ClapParamBridge::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (parameterIndex < 0 || parameterIndex >= (int) params.size() || isHostChangeOnThisThread())
        return;
    push ({ gestureIsStarting ? EventType::paramGestureBegin : EventType::paramGestureEnd, parameterIndex, 0.0 });
}

ClapParamBridge::HostChangeScope::HostChangeScope (ClapParamBridge& bridge) noexcept
{
    const auto self = juce::Thread::getCurrentThreadId();
    for (auto& candidate : bridge.hostChangeThreads)
    {
        juce::Thread::ThreadID expected = nullptr;
        // A slot holding null is free, and the first free one found is claimed atomically for this
        // thread.
        if (candidate.compare_exchange_strong (expected, self, std::memory_order_acq_rel))
        {
            slot = &candidate;
            return;
        }
        // Leaving slot null means this nested scope's destructor clears nothing, so the outer
        // scope keeps the mark until it ends.
        if (expected == self)
            return; // already inside a scope on this thread
    }
}

ClapParamBridge::HostChangeScope::~HostChangeScope()
{
    if (slot != nullptr)
        slot->store (nullptr, std::memory_order_release);
}
} // namespace rsq::clap
