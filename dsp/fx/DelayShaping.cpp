// The dual delay's filters, saturation characters, colour and output stages.

#include "dsp/fx/DualDelay.h"

#include "dsp/filters/FilterFastMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rsq::dsp
{
namespace
{
constexpr double twoPi = 6.283185307179586476925;

// base + slope * resonance.
struct ResonanceTerm
{
    float base;
    float slope;

    float at (float r) const noexcept { return base + slope * r; }
};

// Output = highPass (x - s1) + lowPass s1 + twoPole s2 + direct x, each term set by the resonance.
struct DelayFilterShape
{
    ResonanceTerm highPass;
    ResonanceTerm lowPass;
    ResonanceTerm twoPole;
    ResonanceTerm direct;
};

// clang-format off
//                                       x - s1            s1                 s2                x
constexpr std::array<DelayFilterShape, 4> wetShapes { {
    /* models 6, 7     */ { { 0.86f, 0.10f }, { 0.0f,  0.0f  }, { 0.0f,  0.08f }, { 0.0f,  0.0f   } },
    /* models 8, 9, 10 */ { { 0.0f,  0.0f  }, { 0.0f,  0.0f  }, { 0.96f, 0.16f }, { 0.08f, 0.0f   } },
    /* models 14, 15   */ { { 0.46f, 0.16f }, { 1.0f,  0.0f  }, { 0.0f,  0.0f  }, { 0.0f,  0.0f   } },
    /* any other       */ { { 0.0f,  0.0f  }, { 1.0f, -0.08f }, { 0.0f,  0.10f }, { 0.0f,  0.025f } },
} };
constexpr std::array<DelayFilterShape, 4> feedbackShapes { {
    /* models 6, 7     */ { { 0.82f, 0.12f }, { 0.0f,  0.0f  }, { 0.0f,  0.0f   }, { 0.0f, 0.0f } },
    /* models 8, 9, 10 */ { { 0.0f,  0.0f  }, { 0.0f,  0.0f  }, { 0.9f,  0.18f  }, { 0.0f, 0.0f } },
    /* models 14, 15   */ { { 0.55f, 0.0f  }, { 1.0f,  0.0f  }, { 0.0f,  0.0f   }, { 0.0f, 0.0f } },
    /* any other       */ { { 0.0f,  0.0f  }, { 0.98f,-0.12f }, { 0.0f,  0.045f }, { 0.0f, 0.0f } },
} };
// clang-format on

// The row of a filter model index. Models 6 and 7 are low-passes elsewhere in the system and 8 to
// 10 high-passes; this delay gives them these rows all the same.
size_t shapeRow (int model) noexcept
{
    if (model == 6 || model == 7)
        return 0;
    if (model >= 8 && model <= 10)
        return 1;
    if (model == 14 || model == 15)
        return 2;
    return 3;
}

// The second stage's gain: k = 0.3 + 0.36 r (wet) or 0.35 + 0.45 r (feedback).
constexpr ResonanceTerm wetTwoPoleGain { 0.3f, 0.36f };
constexpr ResonanceTerm feedbackTwoPoleGain { 0.35f, 0.45f };

float runFilter (float x, float& s1, float& s2, const DelayFilterShape& shape, ResonanceTerm twoPoleGain, float c,
                 float resonance) noexcept
{
    const float r = std::clamp (resonance, 0.0f, 1.0f);
    s1 += (x - s1) * c;
    s2 += twoPoleGain.at (r) * c * (x - s1 - s2);
    if (! std::isfinite (s1 + s2)) // a state that is not finite would stay so
        s1 = s2 = 0.0f;
    return shape.highPass.at (r) * (x - s1) + shape.lowPass.at (r) * s1 + shape.twoPole.at (r) * s2
           + shape.direct.at (r) * x;
}

// One saturation character: pre-gain e, blend o and output divisor slope k.
struct SaturationCharacter
{
    float preGain;
    float blend;
    float divisorSlope;
};

// clang-format off
constexpr std::array<SaturationCharacter, 5> saturationCharacters { {
    //                    e     o      k
    /* "Soft Tape"    */ { 4.8f, 0.46f, 0.82f },
    /* "Warm Tube"    */ { 6.2f, 0.46f, 0.82f },
    /* "Analog BBD"   */ { 4.2f, 0.46f, 0.82f },
    /* "Tube Density" */ { 7.0f, 0.46f, 0.68f },
    /* "Air Satin"    */ { 3.6f, 0.34f, 0.52f },
} };

// The colour stage per character: envelope attack and release, gain and follower slopes, and the
// follower's level.
struct ColourCharacter
{
    float attack;
    float release;
    float gainSlope;
    float followerSlope;
    float followerLevel;
};

constexpr std::array<ColourCharacter, 5> colourCharacters { {
    //                    attack  release  gain   follower  level
    /* "Soft Tape"    */ { 0.03f,  0.0025f, 2.1f,  0.0026f,  0.08f },
    /* "Warm Tube"    */ { 0.03f,  0.0025f, 2.1f,  0.0026f,  0.08f },
    /* "Analog BBD"   */ { 0.022f, 0.004f,  2.1f,  0.004f,   0.08f },
    /* "Tube Density" */ { 0.03f,  0.0025f, 2.6f,  0.0026f,  0.08f },
    /* "Air Satin"    */ { 0.03f,  0.0025f, 2.1f,  0.0026f,  0.04f },
} };
// clang-format on

size_t characterIndex (int type) noexcept
{
    return static_cast<size_t> (std::clamp (type, 0, 4));
}
} // namespace

float onePoleCoefficient (float frequencyHz, double sampleRate) noexcept
{
    const double f = frequencyHz >= 20.0f ? std::min (static_cast<double> (frequencyHz), 0.45 * sampleRate) : 20.0;
    return static_cast<float> (std::clamp (1.0 - std::exp (-twoPi * f / sampleRate), 0.0001, 0.99));
}

float DualDelay::wetFilter (float x, DelayLine& line, int model, float coefficient, float resonance) noexcept
{
    const float y = runFilter (x, line.wetS1, line.wetS2, wetShapes[shapeRow (model)], wetTwoPoleGain, coefficient,
                               resonance);
    return std::isfinite (y) ? y : 0.0f;
}

float DualDelay::feedbackFilter (float x, DelayLine& line, int model, float coefficient, float resonance) noexcept
{
    return runFilter (x, line.feedbackS1, line.feedbackS2, feedbackShapes[shapeRow (model)], feedbackTwoPoleGain,
                      coefficient, resonance);
}

float DualDelay::saturationCurve (float x, float amount, int type) noexcept
{
    const float c = std::clamp (amount, 0.0f, 1.0f);
    const size_t t = characterIndex (type);
    const SaturationCharacter& character = saturationCharacters[t];
    const float g = std::clamp ((character.preGain * c + 1.0f) * x, -2.8f, 2.8f);
    // A rational soft clip close to tanh within the clamp.
    const float l = g * (27.0f + g * g) / (27.0f + 9.0f * g * g);
    const auto h = [g, c] { return fastTanh ((0.62f + 0.24f * c) * g) * (1.18f - 0.1f * c); };

    float m = 0.0f;
    switch (t)
    {
        case 0: m = 0.68f * l + 0.32f * h(); break;
        case 1: m = 0.34f * fastTanh (0.82f * g) + 0.58f * l + 0.08f * x; break;
        case 2: m = 0.48f * l + 0.25f * h() + 0.27f * x - 0.03f * c * (g - l); break;
        case 3: m = 0.64f * fastTanh ((1.18f + 0.42f * c) * l) + 0.25f * l + 0.11f * x; break;
        default: m = 0.42f * l + 0.18f * h() + 0.4f * x + 0.055f * c * std::sin (0.18f * g); break;
    }
    const float y = (x + (0.44f + character.blend * c) * (m - x)) / (1.0f + character.divisorSlope * c);
    return std::clamp (y, -1.18f, 1.18f);
}

float DualDelay::tapeColour (float x, DelayLine& line, float amount, int type) noexcept
{
    const float c = std::clamp (amount, 0.0f, 1.0f);
    const ColourCharacter& character = colourCharacters[characterIndex (type)];
    float& e = line.colourEnvelope;
    float& f = line.colourFollower;
    const float level = std::abs (x);
    e += (level - e) * (level > e ? character.attack : character.release);
    const float gain = 1.0f / (1.0f + std::max (e - 0.34f, 0.0f) * (1.2f + character.gainSlope * c));
    f += (x - f) * (0.0018f + character.followerSlope * c);
    if (! std::isfinite (e + f)) // a state that is not finite would stay so
        e = f = 0.0f;
    const float y = gain * x + (character.followerLevel * c + 0.068f) * f;
    return std::isfinite (y) ? std::clamp (y, -1.16f, 1.16f) : 0.0f;
}

float DualDelay::saturateOutput (float w, float saturate, int type) noexcept
{
    if (! (std::min (saturate, 1.0f) > 0.0001f)) // below the threshold, below 0 or not a number
        return w;
    const float s = std::min (saturate, 1.0f);
    const float y = saturationCurve (w, 0.72f * s, type);
    const float out = w + (y - w) * std::min (0.2f + 0.48f * s, 0.58f) + 0.045f * s * w;
    return std::isfinite (out) ? std::clamp (out, -1.18f, 1.18f) : 0.0f;
}

float DualDelay::mixOutput (float in, float o, float mix) noexcept
{
    const float m = std::clamp (mix, 0.0f, 1.0f);
    const float out = in + m * ((1.03f - 0.09f * m) * o - in);
    return std::isfinite (out) ? out : 0.0f;
}
} // namespace rsq::dsp
