#pragma once

#include "clap/ClapAbi.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace rsq::clap
{
// Shows the host's transport of the current block to the processor. Without a transport (a host
// that is free running) there is no position, so the processor keeps its last playing state.
class ClapPlayHead final : public juce::AudioPlayHead
{
public:
    // Audio thread, before each block; the transport must stay valid until the block is done.
    void setTransport (const clap_event_transport* blockTransport) noexcept { transport = blockTransport; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    const clap_event_transport* transport = nullptr;
};
} // namespace rsq::clap
