/*
 * Defines twenty fixed presets for each of the delay, reverb, saturator and distortion effects,
 * one std::array of fxEffectPresetCount aggregates per type. Each row's fields follow the order of
 * the header comment above its table, starting with the name that the PRESET combo lists; a row's
 * index is the preset index a slot stores, and its combo item id is that index + 1. In the delay
 * table the two division fields are integers from 1 to 5, every saturationType is 0, dotted and
 * triplet are never both set, and the offset ranges from -0.24 to 0.18.
 */
#include "editor/FxEffectPresetTables.h"

namespace rsq::editor
{
// clang-format off
const std::array<DelayFxPreset, fxEffectPresetCount> delayFxPresets { {
    // name                 slotMix leftLevel/Division/Feedback offset rightLevel/Division/Feedback saturation dotted triplet saturationType
    { "Quarter Clean",      0.8f,  0.2f,  2, 0.26f, 0.0f,   0.2f,  2, 0.26f, 0.06f, false, false, 0 },
    { "Eighth Bounce",      0.84f, 0.22f, 3, 0.32f, -0.08f, 0.24f, 3, 0.34f, 0.1f,  false, false, 0 },
    { "Dotted Eighth",      0.86f, 0.24f, 3, 0.36f, -0.1f,  0.25f, 3, 0.38f, 0.12f, true,  false, 0 },
    { "Quarter Dotted",     0.84f, 0.22f, 2, 0.34f, 0.06f,  0.23f, 2, 0.35f, 0.1f,  true,  false, 0 },
    { "Triplet Pulse",      0.82f, 0.2f,  3, 0.3f,  -0.06f, 0.21f, 3, 0.31f, 0.08f, false, true,  0 },
    { "Ping Pong 1/4 1/8",  0.86f, 0.18f, 2, 0.35f, -0.18f, 0.25f, 3, 0.4f,  0.13f, false, false, 0 },
    { "Ping Pong 1/8 1/4",  0.86f, 0.25f, 3, 0.39f, 0.18f,  0.18f, 2, 0.34f, 0.13f, false, false, 0 },
    { "Wide Pluck Delay",   0.88f, 0.24f, 3, 0.38f, -0.22f, 0.26f, 4, 0.42f, 0.16f, true,  false, 0 },
    { "Trance Lead Delay",  0.88f, 0.25f, 2, 0.42f, -0.12f, 0.26f, 3, 0.44f, 0.14f, true,  false, 0 },
    { "Festival Throw",     0.9f,  0.3f,  2, 0.48f, -0.2f,  0.3f,  2, 0.5f,  0.2f,  true,  false, 0 },
    { "Deep House Echo",    0.82f, 0.18f, 2, 0.3f,  -0.04f, 0.2f,  3, 0.34f, 0.08f, false, false, 0 },
    { "Progressive Arp",    0.86f, 0.22f, 4, 0.4f,  -0.14f, 0.24f, 3, 0.38f, 0.1f,  false, false, 0 },
    { "Short Slap Sync",    0.72f, 0.15f, 5, 0.18f, 0.0f,   0.15f, 5, 0.18f, 0.05f, false, false, 0 },
    { "Stereo Slap",        0.76f, 0.15f, 5, 0.22f, -0.24f, 0.17f, 4, 0.24f, 0.08f, false, false, 0 },
    { "Airy 1/16 Tail",     0.82f, 0.18f, 4, 0.34f, -0.08f, 0.2f,  4, 0.36f, 0.12f, false, false, 0 },
    { "Classic 1/2 Space",  0.8f,  0.18f, 1, 0.32f, 0.08f,  0.19f, 1, 0.34f, 0.09f, false, false, 0 },
    { "Long Feedback Hall", 0.86f, 0.23f, 1, 0.46f, -0.1f,  0.24f, 2, 0.45f, 0.15f, true,  false, 0 },
    { "Clean Chord Echo",   0.82f, 0.19f, 2, 0.29f, -0.05f, 0.21f, 3, 0.32f, 0.07f, false, false, 0 },
    { "Dark Techno Sync",   0.8f,  0.18f, 3, 0.36f, -0.12f, 0.2f,  4, 0.38f, 0.18f, false, true,  0 },
    { "Big Breakdown Echo", 0.88f, 0.28f, 1, 0.52f, -0.18f, 0.3f,  2, 0.54f, 0.22f, true,  false, 0 },
} };

// Reverb type uses the values 0 to 3, with four, eight, five and three presets each; the first
// row's type 1 lands on item 2, the Hall that the MODE combo shows when reverb_type is not found.
// Every decay lies between 0.62 and 10, inside the 0.2 to 10 span that the reverb space picture
// writes to reverb_decay, and predelay stays between 0.012 and 0.11, while every other value
// column stays between 0 and 1.
const std::array<ReverbFxPreset, fxEffectPresetCount> reverbFxPresets { {
    // name                 type slotMix mix  predelay decay feedback earlyLate damp size width modulate lowCut highCut diffusion
    { "Clean Hall Default",   1, 0.78f, 0.3f,  0.012f, 4.0f,  0.38f, 0.72f, 0.38f, 0.82f, 0.92f, 0.12f, 0.28f, 0.66f, 0.78f },
    { "Clean Room Wide",      0, 0.76f, 0.18f, 0.034f, 2.1f,  0.3f,  0.52f, 0.44f, 0.58f, 0.82f, 0.07f, 0.26f, 0.62f, 0.42f },
    { "Epic Hall Lead",       1, 0.78f, 0.3f,  0.052f, 4.6f,  0.44f, 0.76f, 0.42f, 0.86f, 0.96f, 0.18f, 0.28f, 0.66f, 0.62f },
    { "Epic Hall Pad",        1, 0.78f, 0.34f, 0.038f, 7.8f,  0.46f, 0.86f, 0.5f,  0.92f, 0.98f, 0.2f,  0.32f, 0.58f, 0.74f },
    { "Wide Plate Pluck",     2, 0.76f, 0.24f, 0.036f, 2.6f,  0.36f, 0.66f, 0.36f, 0.72f, 0.94f, 0.12f, 0.24f, 0.68f, 0.52f },
    { "Wide Plate Lead",      2, 0.78f, 0.28f, 0.048f, 3.7f,  0.4f,  0.72f, 0.34f, 0.8f,  0.98f, 0.16f, 0.25f, 0.7f,  0.58f },
    { "Deep Cave Atmos",      3, 0.76f, 0.36f, 0.08f,  8.8f,  0.42f, 0.88f, 0.62f, 0.92f, 1.0f,  0.22f, 0.34f, 0.54f, 0.78f },
    { "Deep Cave Bloom",      3, 0.76f, 0.38f, 0.1f,   10.0f, 0.4f,  0.92f, 0.68f, 0.98f, 1.0f,  0.22f, 0.36f, 0.5f,  0.82f },
    { "Delay Companion Hall", 1, 0.72f, 0.22f, 0.055f, 3.0f,  0.34f, 0.62f, 0.44f, 0.72f, 0.88f, 0.12f, 0.3f,  0.62f, 0.46f },
    { "Melodic House Plate",  2, 0.76f, 0.25f, 0.044f, 3.2f,  0.34f, 0.68f, 0.38f, 0.76f, 0.94f, 0.14f, 0.26f, 0.64f, 0.54f },
    { "Snare Plate Snap",     2, 0.68f, 0.16f, 0.018f, 0.82f, 0.18f, 0.34f, 0.52f, 0.38f, 0.62f, 0.04f, 0.22f, 0.72f, 0.28f },
    { "Perc Clean Room",      0, 0.66f, 0.13f, 0.012f, 0.62f, 0.16f, 0.3f,  0.52f, 0.34f, 0.58f, 0.03f, 0.25f, 0.66f, 0.24f },
    { "Arp Stereo Hall",      1, 0.75f, 0.22f, 0.034f, 2.9f,  0.36f, 0.66f, 0.4f,  0.72f, 0.9f,  0.13f, 0.28f, 0.64f, 0.48f },
    { "Pluck Air Room",       0, 0.72f, 0.16f, 0.02f,  1.35f, 0.22f, 0.42f, 0.44f, 0.48f, 0.74f, 0.06f, 0.26f, 0.68f, 0.34f },
    { "Clean Mix Hall",       1, 0.74f, 0.2f,  0.045f, 2.5f,  0.3f,  0.56f, 0.42f, 0.68f, 0.84f, 0.08f, 0.28f, 0.64f, 0.42f },
    { "Warm Pad Hall",        1, 0.78f, 0.32f, 0.03f,  5.7f,  0.42f, 0.78f, 0.54f, 0.8f,  0.92f, 0.14f, 0.34f, 0.56f, 0.64f },
    { "Bright Wide Plate",    2, 0.76f, 0.26f, 0.048f, 3.0f,  0.32f, 0.64f, 0.3f,  0.72f, 0.96f, 0.15f, 0.24f, 0.74f, 0.52f },
    { "Dark Room Tail",       0, 0.7f,  0.18f, 0.018f, 1.95f, 0.28f, 0.5f,  0.62f, 0.56f, 0.7f,  0.07f, 0.32f, 0.54f, 0.36f },
    { "Huge Cave Riser",      3, 0.78f, 0.38f, 0.11f,  10.0f, 0.42f, 0.94f, 0.72f, 0.98f, 1.0f,  0.22f, 0.38f, 0.48f, 0.84f },
    { "Safe Long Hall",       1, 0.76f, 0.32f, 0.06f,  9.2f,  0.36f, 0.82f, 0.54f, 0.86f, 0.94f, 0.18f, 0.34f, 0.56f, 0.68f },
} };

// Saturator type uses the values 0 to 5, with five, three, four, three, one and four presets each.
// The first row's mix, global drive, low, high and air drives and output equal the first six
// fallbacks of the saturator drive picture, read there as slot parameters 01 to 06. slotMix stays
// between 0.56 and 0.74, mix between 0.34 and 0.6, every drive column between 0 and 0.48, and
// output near the middle, from 0.44 to 0.52.
const std::array<SaturatorFxPreset, fxEffectPresetCount> saturatorFxPresets { {
    // name                 type slotMix mix globalDrive lowDrive highDrive airDrive output
    { "Warm Club Glue",      0, 0.66f, 0.5f,  0.2f,  0.28f, 0.16f, 0.06f, 0.48f },
    { "Deep Bass Body",      2, 0.64f, 0.46f, 0.24f, 0.42f, 0.04f, 0.0f,  0.46f },
    { "Pluck Air Satin",     5, 0.62f, 0.42f, 0.16f, 0.06f, 0.32f, 0.22f, 0.51f },
    { "Lead Presence",       1, 0.7f,  0.54f, 0.3f,  0.14f, 0.26f, 0.12f, 0.49f },
    { "Tape Wide Polish",    2, 0.68f, 0.55f, 0.28f, 0.38f, 0.1f,  0.08f, 0.47f },
    { "Tube Stack Lift",     3, 0.72f, 0.58f, 0.34f, 0.24f, 0.18f, 0.1f,  0.45f },
    { "Clean Low Weight",    0, 0.58f, 0.38f, 0.14f, 0.34f, 0.02f, 0.0f,  0.5f },
    { "Chord Warmth",        0, 0.66f, 0.48f, 0.22f, 0.22f, 0.18f, 0.06f, 0.5f },
    { "Arp Edge Satin",      1, 0.68f, 0.5f,  0.26f, 0.1f,  0.24f, 0.12f, 0.49f },
    { "Pad Velvet Drive",    5, 0.6f,  0.4f,  0.12f, 0.12f, 0.24f, 0.2f,  0.52f },
    { "Festival Saw Polish", 3, 0.74f, 0.6f,  0.36f, 0.18f, 0.24f, 0.12f, 0.45f },
    { "808 Soft Weight",     2, 0.56f, 0.34f, 0.18f, 0.48f, 0.0f,  0.0f,  0.45f },
    { "Reese Mid Density",   4, 0.68f, 0.52f, 0.3f,  0.2f,  0.14f, 0.04f, 0.47f },
    { "Melodic House Glue",  0, 0.64f, 0.46f, 0.18f, 0.24f, 0.14f, 0.08f, 0.51f },
    { "Bright Top Satin",    5, 0.62f, 0.44f, 0.16f, 0.04f, 0.38f, 0.28f, 0.52f },
    { "Analog Push",         1, 0.72f, 0.58f, 0.38f, 0.16f, 0.12f, 0.04f, 0.44f },
    { "Tape Bass Control",   2, 0.62f, 0.42f, 0.24f, 0.4f,  0.02f, 0.0f,  0.46f },
    { "Warm Band Focus",     3, 0.68f, 0.5f,  0.28f, 0.22f, 0.12f, 0.04f, 0.48f },
    { "Airy Lead Finish",    5, 0.68f, 0.48f, 0.22f, 0.06f, 0.34f, 0.22f, 0.5f },
    { "Club Master Touch",   0, 0.6f,  0.36f, 0.12f, 0.18f, 0.08f, 0.04f, 0.52f },
} };

// Distortion type uses the values 0 to 5: types 0 and 1 have four presets each, types 2 to 5 three
// each. slotMix stays between 0.56 and 0.74 and postGain between 0.42 and 0.49, so switching
// presets changes the output level only a little against the wider spread of drive, tone and EQ.
const std::array<DistortionFxPreset, fxEffectPresetCount> distortionFxPresets { {
    // name                 type slotMix mix drive tone postGain eqFreq eqAmount
    { "Soft Tube Push",       0, 0.64f, 0.46f, 0.28f, 0.5f,  0.47f, 0.5f,  0.56f },
    { "Hard Diode Bite",      1, 0.72f, 0.58f, 0.46f, 0.6f,  0.43f, 0.58f, 0.6f },
    { "Asym Bass Growl",      2, 0.68f, 0.54f, 0.38f, 0.44f, 0.45f, 0.4f,  0.54f },
    { "Warm Tape Crunch",     3, 0.66f, 0.5f,  0.34f, 0.46f, 0.44f, 0.42f, 0.52f },
    { "Clean Clip Edge",      4, 0.62f, 0.44f, 0.32f, 0.58f, 0.48f, 0.62f, 0.56f },
    { "Fold Rave Spark",      5, 0.7f,  0.56f, 0.4f,  0.64f, 0.45f, 0.66f, 0.62f },
    { "Lead Hair",            0, 0.62f, 0.42f, 0.24f, 0.58f, 0.49f, 0.58f, 0.55f },
    { "Pluck Transient Bite", 1, 0.6f,  0.4f,  0.26f, 0.62f, 0.48f, 0.7f,  0.58f },
    { "808 Harmonic Lift",    2, 0.56f, 0.36f, 0.24f, 0.4f,  0.46f, 0.34f, 0.52f },
    { "Reese Edge Motion",    5, 0.66f, 0.52f, 0.36f, 0.54f, 0.45f, 0.48f, 0.58f },
    { "Techno Mid Grind",     1, 0.72f, 0.6f,  0.5f,  0.52f, 0.42f, 0.52f, 0.62f },
    { "Tape Lead Body",       3, 0.64f, 0.46f, 0.28f, 0.48f, 0.47f, 0.46f, 0.52f },
    { "Clean Festival Cut",   4, 0.66f, 0.5f,  0.38f, 0.66f, 0.46f, 0.68f, 0.58f },
    { "Analog Chord Drive",   0, 0.62f, 0.44f, 0.3f,  0.5f,  0.46f, 0.45f, 0.54f },
    { "Dark Bass Teeth",      2, 0.66f, 0.54f, 0.42f, 0.36f, 0.44f, 0.32f, 0.56f },
    { "Air Fold Accent",      5, 0.62f, 0.42f, 0.28f, 0.7f,  0.48f, 0.74f, 0.6f },
    { "Club Parallel Clip",   4, 0.68f, 0.54f, 0.44f, 0.56f, 0.43f, 0.6f,  0.58f },
    { "Tube Bass Focus",      0, 0.6f,  0.4f,  0.26f, 0.42f, 0.46f, 0.38f, 0.52f },
    { "Diode Lead Tear",      1, 0.74f, 0.62f, 0.54f, 0.64f, 0.42f, 0.64f, 0.6f },
    { "Warm Safety Drive",    3, 0.58f, 0.34f, 0.18f, 0.46f, 0.49f, 0.44f, 0.5f },
} };
// clang-format on
} // namespace rsq::editor
