#pragma once

#include "dsp/engine/StereoSample.h"
#include "dsp/osc/ShapingBlocks.h"
#include "processor/ParameterSnapshot.h"

#include <array>

namespace rsq::dsp
{
// What the stack shaping of one sample derives from the settings alone; worked out once and
// used for both channels.
struct StackShaping
{
    enum class Form
    {
        none,
        drive, // Soft Drive, Asymmetric Clip and the light drive of the unlisted types
        hardClip,
        mirrorFold,
    };
    Form form = Form::none;
    float A1 = 0.0f;
    SoftDriveSetup drive;
    float threshold = 0.0f; // clip level (Hard Clip) or reflection point (Mirror Fold)
    float bass = 0.0f, treble = 0.0f;
    float trebleDamping = 1.0f; // 1 - clamp(0.075 M + 0.105 D + 0.045 S, 0, 0.24)
};

StackShaping makeStackShaping (const OscillatorSettings& settings) noexcept;

// Shaping and tone of one summed stack channel x, with that channel's memories; ends in
// rationalTanh.
float shapeStackChannel (const StackShaping& shaping, float x, float& toneLow, float& toneHigh, float& driveMemory) noexcept;

// shapeStackChannel of both channels, left with the memories' entry 0 and right with entry 1, side
// by side where the form allows: the same bits as two calls.
void shapeStackPair (const StackShaping& shaping, StereoSample& out, float left, float right,
                     std::array<float, 2>& toneLow, std::array<float, 2>& toneHigh, std::array<float, 2>& driveMemory) noexcept;
} // namespace rsq::dsp
