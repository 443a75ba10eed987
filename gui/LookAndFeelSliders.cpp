/*
 * Paints rotary and linear sliders. resolveKnobRole gives a rotary knob's role, which folds into
 * one of four classes. Each class's style row sets the glow sizes, cap size, tick ring, arc inset
 * and stroke widths, while the role itself picks the rim colour and the value colour.
 * drawRotarySlider builds the knob from the outside in: shadow, glows, rim, face, optional
 * texture, cap and rings. It then adds the track, scale marks, value arc, pointer and focus ring,
 * switching every alpha to a dimmer value when the slider is disabled. A linear slider is a well,
 * a filled track up to the position and a round thumb.
 */
#include "gui/ControlRoles.h"
#include "gui/Palette.h"
#include "gui/PaintHelpers.h"
#include "gui/RuvonaQelLookAndFeel.h"

namespace rsq::gui
{
using namespace paint;

namespace
{
// The six roles fold into four drawing classes.
enum class KnobClass
{
    strong,
    amount,
    bipolar,
    standard
};

// One drawing class's numbers; the aligned header above the table names the columns in field
// order.
struct KnobClassStyle
{
    float innerGlowExtent, innerGlowAlpha;
    float outerGlowExtent, outerGlowAlpha;
    float capFactor;
    int tickCount;
    float tickLength, tickThickness, tickAlpha;
    float arcInset;
    float trackAlpha, trackThickness;
    float valueArcThickness, valueArcThicknessSmall;
    float valueGlowAlpha, valueGlowThickness;
};

// clang-format off
//                                  e1    a1      e2    a2     s     ticks n, L,   t,    a     p    track a, t   value arc    glow a, t
const KnobClassStyle strongStyle   { 8.4f, 0.12f,  12.f, 0.046f, 0.44f, 40, 7.0f, 0.92f, 0.3f, 2.0f, 0.58f, 4.2f, 6.9f, 6.9f, 0.24f, 10.f };
const KnobClassStyle amountStyle   { 6.4f, 0.066f, 8.5f, 0.03f,  0.46f, 32, 5.6f, 0.7f,  0.2f, 2.2f, 0.48f, 3.8f, 5.0f, 5.0f, 0.16f, 7.2f };
// Bipolar knobs have a tick count of zero, so their tick ring is skipped.
const KnobClassStyle bipolarStyle  { 3.8f, 0.016f, 5.2f, 0.01f,  0.5f,  0,  0.0f, 0.0f,  0.0f, 1.8f, 0.28f, 2.6f, 3.2f, 3.2f, 0.04f, 4.4f };
const KnobClassStyle standardStyle { 5.2f, 0.036f, 7.0f, 0.02f,  0.5f,  24, 4.6f, 0.7f,  0.2f, 1.8f, 0.36f, 3.0f, 4.2f, 3.8f, 0.09f, 5.6f };

// Rim colour of the face, by role 0..5.
const juce::uint32 rimColours[] { 0xff303b4a, 0xff252f3e, 0xff1b2532, 0xff111722, 0xff303b49, 0xff3c4650 };
// clang-format on

KnobClass classOf (KnobRole role)
{
    // Any role without its own case draws as strong.
    switch (role)
    {
        case knobRoles::amount: return KnobClass::amount;
        case knobRoles::bipolar: return KnobClass::bipolar;
        case knobRoles::standard: return KnobClass::standard;
        default: return KnobClass::strong;
    }
}

const KnobClassStyle& styleOf (KnobClass knobClass)
{
    switch (knobClass)
    {
        case KnobClass::strong: return strongStyle;
        case KnobClass::amount: return amountStyle;
        case KnobClass::bipolar: return bipolarStyle;
        case KnobClass::standard: return standardStyle;
    }
    // Reached only if the enum holds a value outside its four names.
    return standardStyle;
}

// Value colour by role: master leans most toward gold and amount is the least gold of the accent
// blends. Bipolar uses a darker primary, and any other role plain primary.
juce::Colour valueColour (KnobRole role, juce::Colour accent, juce::Colour gold, juce::Colour primary)
{
    switch (role)
    {
        case knobRoles::master: return gold.interpolatedWith (accent, 0.2f);
        case knobRoles::macro: return accent.interpolatedWith (gold, 0.34f);
        case knobRoles::primary: return accent.interpolatedWith (gold, 0.44f);
        case knobRoles::amount: return accent.interpolatedWith (gold, 0.16f);
        case knobRoles::bipolar: return primary.darker (0.18f);
        default: return primary;
    }
}

juce::PathStrokeType roundStroke (float thickness)
{
    return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}
} // namespace

void RuvonaQelLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                             float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // The square D is the smaller side after an 8-pixel margin, and the knob K is 8 smaller,
    // offset by 8 and centred. For an 80 by 100 slider, D = 72, K = 64 and r = 32, and the knob
    // starts at x + 8, y + 18.
    const float W8 = (float) juce::jmax (width - 8, 0);
    const float H8 = (float) juce::jmax (height - 8, 0);
    const float D = juce::jmin (W8, H8);
    const float K = juce::jmax (D - 8.0f, 0.0f);
    const float r = K / 2.0f;
    const float kx = (float) x + 8.0f + (W8 - D) / 2.0f;
    const float ky = (float) y + 8.0f + (H8 - D) / 2.0f;
    const float cx = kx + r, cy = ky + r;
    // A knob with D of 46 or more counts as big. It gets ten scale steps instead of six, and a
    // standard knob keeps its full arc width.
    const bool big = D >= 46.0f;
    // The pointer angle lies between the start and end angles, set by the slider position.
    const float a = lerp (sliderPos, rotaryStartAngle, rotaryEndAngle);
    // Angle 0 points straight up and grows clockwise on screen, as the rotary angles do.
    auto pointAt = [cx, cy] (float angle, float radius) {
        return juce::Point<float> (cx + radius * std::sin (angle), cy - radius * std::cos (angle));
    };

    const bool E = slider.isEnabled();
    // Chooses the enabled or the disabled value of each alpha.
    auto pick = [E] (float enabled, float disabled) { return E ? enabled : disabled; };
    const KnobRole role = resolveKnobRole (slider);
    const KnobClass knobClass = classOf (role);
    const auto& style = styleOf (knobClass);

    const auto accent = E ? palette.accent : alphaByte (palette.accent, 107);
    const auto gold = E ? palette.gold : alphaByte (palette.gold, 107);
    const auto primary = E ? palette.primary : alphaByte (palette.primary, 107);
    // A strong knob turns its main colour to gold past 42 percent of travel; the other classes
    // stay accent.
    const auto M = knobClass == KnobClass::strong && sliderPos > 0.42f ? gold : accent;
    const auto V = valueColour (role, accent, gold, primary);
    const auto C = juce::Colour (rimColours[role]);

    // Body: shadow, glows, rim and face.
    g.setColour (juce::Colours::black.withAlpha (pick (0.46f, 0.18f)));
    // The shadow disc is widened by 3.4 on each side and dropped slightly.
    g.fillEllipse (box (kx - 3.4f, ky + 0.2f, K + 6.8f, K + 6.8f));

    const float e1 = style.innerGlowExtent, e2 = style.outerGlowExtent;
    g.setColour (M.withAlpha (pick (style.innerGlowAlpha, 0.014f)));
    // Two halo discs grow the knob by the class's inner and outer glow extents; a strong knob with
    // K = 64 gets an 88-pixel outer disc.
    g.fillEllipse (box (kx - e1, ky - e1, K + 2 * e1, K + 2 * e1));
    g.setColour (V.withAlpha (pick (style.outerGlowAlpha, 0.01f)));
    g.fillEllipse (box (kx - e2, ky - e2, K + 2 * e2, K + 2 * e2));

    g.setGradientFill (radial (juce::Colours::white.withAlpha (pick (0.9f, 0.22f)), { kx + 0.2f * r, ky },
                               juce::Colour (0xff010408u), { kx + K, ky + K }));
    // The rim is a white-to-dark radial gradient on a disc 2 pixels larger than the knob, and the
    // face drawn next leaves its outer ring showing.
    g.fillEllipse (box (kx - 2.0f, ky - 2.0f, K + 4.0f, K + 4.0f));

    const auto face = box (kx + 2.4f, ky + 2.4f, K - 4.8f, K - 4.8f);
    auto faceFill = linear (C.withAlpha (pick (0.98f, 0.35f)), { kx, ky }, juce::Colour (0xff02050bu).withAlpha (pick (1.0f, 0.4f)),
                            { kx + K, ky + K });
    faceFill.addColour (0.44, juce::Colour (0xff111c2au).withAlpha (pick (1.0f, 0.42f)));
    faceFill.addColour (0.78, juce::Colour (0xff070c14u).withAlpha (pick (1.0f, 0.38f)));
    g.setGradientFill (faceFill);
    g.fillEllipse (face);

    // Drawn only when fineTexture holds an image, clipped to the face ellipse and stretched to the
    // face box; the saved state restores the clip afterwards.
    if (fineTexture.isValid())
    {
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path faceShape;
        faceShape.addEllipse (face);
        g.reduceClipRegion (faceShape);
        g.setOpacity (pick (1.0f, 0.28f));
        g.drawImage (fineTexture, juce::roundToInt (kx + 2.4f), juce::roundToInt (ky + 2.4f),
                     juce::jmax (0, juce::roundToInt (K - 4.8f)), juce::jmax (0, juce::roundToInt (K - 4.8f)), 0, 0,
                     fineTexture.getWidth(), fineTexture.getHeight());
        g.setOpacity (1.0f);
    }

    // A soft highlight and then a darkening vignette over the face.
    g.setGradientFill (radial (juce::Colours::white.withAlpha (pick (0.13f, 0.04f)), { kx + 0.25f * r, ky + 0.1f * r },
                               juce::Colours::transparentBlack, { kx + K, ky + K }));
    g.fillEllipse (box (kx + 0.22f * r, ky + 0.22f * r, K - 0.44f * r, K - 0.44f * r));

    g.setGradientFill (radial (juce::Colours::transparentBlack, { kx, ky }, juce::Colours::black.withAlpha (pick (0.44f, 0.14f)),
                               { kx + K, ky + K }));
    g.fillEllipse (box (kx + 0.1f * r, ky + 0.1f * r, K - 0.2f * r, K - 0.2f * r));

    // Cap and rings.
    const float sr = style.capFactor * r;
    const auto cap = box (kx + sr, ky + sr, K - 2 * sr, K - 2 * sr);
    auto capFill = linear (juce::Colour (0xff111925u).withAlpha (pick (0.92f, 0.28f)), cap.getTopLeft(),
                           juce::Colour (0xff03060du).withAlpha (pick (0.94f, 0.3f)), cap.getBottomRight());
    capFill.addColour (0.28, juce::Colour (0xff253242u).withAlpha (pick (0.62f, 0.16f)));
    g.setGradientFill (capFill);
    g.fillEllipse (cap);

    g.setColour (palette.outline.withAlpha (pick (0.36f, 0.12f)));
    g.drawEllipse (cap, 0.9f);
    g.setColour (palette.shadow.withAlpha (pick (0.65f, 0.32f)));
    g.drawEllipse (box (kx + 2.0f, ky + 2.0f, K - 4.0f, K - 4.0f), 1.4f);
    g.setColour (palette.outline.withAlpha (pick (0.92f, 0.28f)));
    g.drawEllipse (box (kx, ky, K, K), 1.1f);

    // Ticks are drawn only for classes with a tick count and for knobs at least 34 pixels across.
    // They run from r minus the tick length to r minus 2.2, spaced evenly from angle 0 at the
    // right.
    if (style.tickCount > 0 && D >= 34.0f)
    {
        g.setColour (palette.outline.withAlpha (pick (style.tickAlpha, 0.07f)));
        for (int i = 0; i < style.tickCount; ++i)
        {
            const float u = juce::MathConstants<float>::twoPi * (float) i / (float) style.tickCount;
            const float inner = r - style.tickLength, outer = r - 2.2f;
            g.drawLine (cx + inner * std::cos (u), cy + inner * std::sin (u), cx + outer * std::cos (u),
                        cy + outer * std::sin (u), style.tickThickness);
        }
    }

    // Track, scale and value.
    const float p = style.arcInset;
    // The track radius is r plus the class's arc inset, so the arc sits just outside the rim.
    const float rho = (K + 2 * p) / 2.0f;
    juce::Path track;
    track.addCentredArc (cx, cy, rho, rho, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (palette.outline.withAlpha (pick (style.trackAlpha, 0.18f)));
    g.strokePath (track, roundStroke (style.trackThickness));

    // Big knobs get 11 marks with every fifth one major, and small knobs get 7 with every third
    // one major, so both ends and the middle are major on each.
    const int marks = big ? 10 : 6;
    for (int i = 0; i <= marks; ++i)
    {
        const float t = rotaryStartAngle + ((float) i / (float) marks) * (rotaryEndAngle - rotaryStartAngle);
        const bool major = i % (big ? 5 : 3) == 0;
        float alpha = major ? 0.46f : 0.2f;
        // Bipolar knobs dim every mark, and a disabled slider overrides both with a lower alpha.
        if (knobClass == KnobClass::bipolar)
            alpha = 0.16f;
        if (! E)
            alpha = 0.12f;
        const auto from = pointAt (t, r + (major ? 1.0f : 1.8f));
        const auto to = pointAt (t, r + (major ? 4.6f : 3.3f));
        g.setColour ((major ? palette.textSecondary : palette.outline).withAlpha (alpha));
        g.drawLine ({ from, to }, major ? (knobClass == KnobClass::bipolar ? 0.8f : 1.0f) : 0.65f);
    }

    juce::Path valueArc;
    // The value arc runs from the start angle to the pointer angle, with a gradient from the main
    // colour to the value colour across the arc's square.
    valueArc.addCentredArc (cx, cy, rho, rho, 0.0f, rotaryStartAngle, a, true);
    g.setGradientFill (linear (M, { kx - p, ky - p }, V, { kx - p + 2 * rho, ky - p + 2 * rho }));
    // Only small standard knobs switch to the thinner value arc.
    g.strokePath (valueArc, roundStroke (knobClass == KnobClass::standard && ! big ? style.valueArcThicknessSmall
                                                                                   : style.valueArcThickness));

    juce::Path valueGlow;
    // A wider, fainter arc one pixel further out traces the value arc.
    valueGlow.addCentredArc (cx, cy, rho + 1.0f, rho + 1.0f, 0.0f, rotaryStartAngle, a, true);
    g.setColour (M.withAlpha (pick (style.valueGlowAlpha, 0.04f)));
    g.strokePath (valueGlow, roundStroke (style.valueGlowThickness));

    // A dot at r + 3 marks the value, with a small white highlight on it.
    const auto dot = pointAt (a, r + 3.0f);
    g.setColour (M.withAlpha (pick (0.96f, 0.24f)));
    g.fillEllipse (dot.x - 2.7f, dot.y - 2.7f, 5.4f, 5.4f);
    g.setColour (juce::Colours::white.withAlpha (pick (0.36f, 0.1f)));
    g.fillEllipse (dot.x - 0.9f, dot.y - 1.4f, 1.8f, 1.8f);

    juce::Path pointer;
    // The pointer is built pointing up from the origin. It begins 10 pixels inside the rim and
    // reaches 0.44 r toward the centre, then it is rotated by the angle and moved to the centre.
    pointer.addRoundedRectangle (-1.35f, 10.0f - r, 2.7f, 0.44f * r, 1.25f, 1.25f, true, true, true, true);
    pointer.applyTransform (juce::AffineTransform::rotation (a).translated (cx, cy));
    // Pointer colour: strong and amount use the main colour, bipolar a muted text colour, and
    // standard turns gold past 82 percent of travel.
    if (knobClass == KnobClass::strong || knobClass == KnobClass::amount)
        g.setColour (alphaByte (M, 235));
    else if (knobClass == KnobClass::bipolar)
        g.setColour (palette.textSecondary.withAlpha (pick (0.68f, 0.25f)));
    else if (sliderPos > 0.82f)
        g.setColour (gold);
    else
        g.setColour (alphaByte (palette.text, E ? 230 : 107));
    g.fillPath (pointer);

    const auto sheenArea = box (kx + 0.34f * r, ky + 0.34f * r, K - 0.68f * r, K - 0.68f * r);
    g.setGradientFill (radial (palette.primaryBright.withAlpha (pick (0.26f, 0.08f)), { cx - 0.35f * r, cy - 0.55f * r },
                               juce::Colours::transparentBlack, { cx + 0.36f * r, cy + 0.3f * r }));
    g.fillEllipse (sheenArea);

    // Strong and amount knobs mark both ends of travel with small gold dots outside the scale.
    if (knobClass == KnobClass::strong || knobClass == KnobClass::amount)
    {
        g.setColour (palette.gold.withAlpha (pick (0.52f, 0.16f)));
        for (const float angle : { rotaryStartAngle, rotaryEndAngle })
        {
            const auto mark = pointAt (angle, r + 5.5f);
            g.fillEllipse (mark.x - 1.4f, mark.y - 1.4f, 2.8f, 2.8f);
        }
    }

    g.setColour (palette.text.withAlpha (pick (0.1f, 0.03f)));
    g.drawEllipse (sheenArea, 0.9f);

    if (hasFocus (slider))
    {
        g.setColour (alphaByte (palette.accent, 107));
        // The focus ring sits 5 pixels outside the knob.
        g.drawEllipse (box (kx - 5.0f, ky - 5.0f, K + 10.0f, K + 10.0f), 1.5f);
    }
}

void RuvonaQelLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                             float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const bool E = slider.isEnabled();
    // The track is 8 pixels thick across the slider's direction and runs along it 8 pixels shorter
    // than the bounds inset by 2, centred.
    const float gw = (float) juce::jmax (width - 4, 0);
    const float gh = (float) juce::jmax (height - 4, 0);
    const bool verticalSlider = style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical;

    const float tw = verticalSlider ? 8.0f : juce::jmax (gw - 8.0f, 0.0f);
    const float th = verticalSlider ? juce::jmax (gh - 8.0f, 0.0f) : 8.0f;
    const float tx = (float) x + 2.0f + (gw - tw) / 2.0f;
    const float ty = (float) y + 2.0f + (gh - th) / 2.0f;

    const auto well = box (tx - 3.0f, ty - 3.0f, tw + 6.0f, th + 6.0f);
    g.setColour (alphaByte (palette.background, E ? 255 : 140));
    g.fillRoundedRectangle (well, 5.0f);
    g.setColour (palette.outline.withAlpha (E ? 0.78f : 0.35f));
    g.drawRoundedRectangle (well, 5.0f, 1.0f);

    g.setColour (E ? palette.primary : alphaByte (palette.primary, 107));
    if (verticalSlider)
        g.fillRoundedRectangle (box (tx, sliderPos, tw, th + ty - sliderPos), 4.0f);
    else
        g.fillRoundedRectangle (box (tx, ty, sliderPos - tx, th), 4.0f);

    g.setColour (E ? palette.accent : alphaByte (palette.accent, 107));
    if (verticalSlider)
        g.fillEllipse (tx + tw / 2.0f - 9.0f, sliderPos - 9.0f, 18.0f, 18.0f);
    else
        g.fillEllipse (sliderPos - 9.0f, ty + th / 2.0f - 9.0f, 18.0f, 18.0f);
}
} // namespace rsq::gui
