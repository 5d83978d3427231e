/*
 * Draws one training stress reading, a whole-number score and a two-decimal intensity factor (IF),
 * in the look the caller picks. draw_training_stress is the entry: it settles the cases that have
 * no reading to show, classifies the IF into a band once, and hands sample and band to one drawing
 * routine per look. Those routines keep no state between calls; they work from the rectangle,
 * mostly in fractions of its width and height, and paint in call order, so backgrounds come first
 * and halos last. The small functions for band, fraction, lit cells and number text hold the rules
 * that several looks share.
 */
#include "compositor/widgets/training_stress.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/cyberpunk_segments.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/ring_gauges.h"
#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing {

namespace {

using style::MetricStyle;

// 1.3 - 0.5 in single precision: IF 0.9 gives exactly 0.5.
constexpr float kIfSpan = 0.79999995f;

// The radius is passed on unclamped, so callers cap it at half of each side themselves. Keep that
// cap when adding a shape, since these cards and cells can become very narrow or flat.
void fill_rounded(DrawTarget& frame, float x, float y, float w, float h, float r, Rgba colour) {
    frame.fill(rounded_rect_path(x, y, w, h, r), colour);
}

// The label is a lookup key, not drawn text, which is why a look may ask for "TRAINING STRESS"
// where its text variant writes "TSS". Callers that align to a left or right margin shift cx by
// half the side.
void icon(DrawTarget& frame, std::string_view label, float cx, float cy, float side, Rgba colour, float op, bool bold) {
    svg_icons::fill_icon(frame, svg_icons::icon_for_label(label), cx, cy, side, colour, op, bold);
}

// Callers multiply the opacity into the colour's alpha themselves and also pass it as op, which
// goes to draw_run separately. The shadow flag receives bold_labels in every call here, so that
// one setting governs both the label font and the run's shadow.
void text(DrawTarget& frame, std::string content, float x, float y, Rgba colour, float size, const Font& font, HAlign h, float op,
          bool shadow) {
    draw_run(frame, make_run(std::move(content), {x, y}, colour, size, font, h), op, shadow);
}

}  // namespace

// Each limit belongs to the band above it: 0.75 gives index 1, 0.949 gives index 2 and 1.05 gives
// index 4. The tests rely on ascending order. NaN fails every comparison and so ends in the last
// band, although intensity_fraction maps it to 0.
const IntensityBand& intensity_band(float f) {
    if (f < 0.75f) return INTENSITY_BANDS[0];
    if (f < 0.85f) return INTENSITY_BANDS[1];
    if (f < 0.95f) return INTENSITY_BANDS[2];
    if (f < 1.05f) return INTENSITY_BANDS[3];
    return INTENSITY_BANDS[4];
}

std::string rounded_tss(float tss) { return fmt::format("{}", round_half_away_i32(tss)); }

std::string two_decimal_if(float f) { return fmt::format("{:.2f}", f); }

// Maps IF 0.5 to 1.3 onto 0 to 1 and clamps outside that: 0.7 gives about 0.25, 1.4 gives 1. NaN
// is tested separately because fmax and fmin return the other operand when one is NaN.
float intensity_fraction(float f) {
    const float v = (f - 0.5f) / kIfSpan;
    return std::isnan(v) ? 0.0f : std::fmin(std::fmax(v, 0.0f), 1.0f);
}

std::uint32_t lit_led_cells(float f) {
    return std::max<std::uint32_t>(saturating_cast<std::uint32_t>(std::ceil(10.0f * intensity_fraction(f))), 1u);
}

// The sample may be null and is not read until the checks at the top have passed.
void draw_training_stress(DrawTarget& frame, const RectF& rect, const telemetry::TrainingStressReading* sample, float ftp,
                          float opacity, const TrainingStressLook& look) {
    if (!visible_opacity(opacity)) return;
    // Must be a named local, because ctx may refer to it until the function returns.
    const ElementStyleContext fallback = ElementStyleContext::default_context();
    const ElementStyleContext& ctx = look.context ? *look.context : fallback;
    // These two looks go through draw_metric for placeholders as well as readings, so a missing
    // value keeps the same frame as a real one.
    const bool readout = look.style == MetricStyle::VoxelLuxe || look.style == MetricStyle::RetroPixel;
    auto placeholder = [&](std::string_view unit, std::string_view message) {
        if (readout)
            draw_metric(frame, rect, layout::OverlayType::TrainingStress, "TSS", "--", unit, ctx.secondary_text_color, opacity,
                        0.0f, look.style, ctx, look.dark_background, look.bold_labels, look.icon_labels, look.controls);
        else
            draw_training_stress_message(frame, rect, opacity, look.style, "Training Stress", message, ctx);
    };
    // Order matters: without an FTP the user is told to set one even if a sample exists, and the
    // null test must precede the read of np_pending. Writing the test as !(ftp > 0) also sends NaN
    // here.
    if (!(ftp > 0.0f)) return placeholder("FTP", "Set FTP in Inspector");
    if (sample == nullptr) return placeholder("", "--");
    if (sample->np_pending) return placeholder("CALC", "Calculating...");

    const IntensityBand& band = intensity_band(sample->intensity_factor);
    // There is no default case, so a newly added style draws nothing for a valid reading until it
    // gets a case here.
    switch (look.style) {
        case MetricStyle::Modern:
        case MetricStyle::Apex:
        case MetricStyle::Anime:
            draw_training_stress_modern(frame, rect, *sample, band, opacity, look.show_if_bar, ctx, look.bold_labels,
                                        look.icon_labels);
            return;
        case MetricStyle::Minimal:
        case MetricStyle::Editorial:
        case MetricStyle::RaceBroadcast:
            // Passes false for the bar, so look.show_if_bar has no effect on these three looks.
            draw_training_stress_modern(frame, rect, *sample, band, opacity, false, ctx, look.bold_labels, look.icon_labels);
            return;
        case MetricStyle::GradientRing:
            draw_training_stress_gradient_ring(frame, rect, *sample, band, opacity, look.dark_background, ctx, look.bold_labels,
                                               look.icon_labels);
            return;
        case MetricStyle::SegmentedLed:
            training_stress::led::draw_training_stress_led(frame, rect, *sample, band, opacity, ctx, look.bold_labels,
                                                           look.icon_labels);
            return;
        case MetricStyle::Cyberpunk:
            draw_training_stress_cyberpunk(frame, rect, *sample, band, opacity, look.dark_background, ctx, look.bold_labels,
                                           look.icon_labels);
            return;
        case MetricStyle::VoxelLuxe:
        case MetricStyle::RetroPixel: {
            const float f = sample->intensity_factor;
            // Here the IF itself is the progress, limited to 0 to 1.2 and not rescaled from 0.5:
            // IF 0.9 passes 0.9, where intensity_fraction would give 0.5.
            const float progress = std::isnan(f) ? 0.0f : std::fmin(std::fmax(f, 0.0f), 1.2f);
            draw_metric(frame, rect, layout::OverlayType::TrainingStress, "TSS", rounded_tss(sample->tss),
                        "IF " + two_decimal_if(f), band.colour, opacity, progress, look.style, ctx, look.dark_background,
                        look.bold_labels, look.icon_labels, look.controls);
            return;
        }
    }
}

namespace training_stress::led {

// Paints the outer panel, a darker inset face, the headers, the two numbers and then the lamp
// strip. The numbers use the default font, while the headers use the label font chosen by context
// and bold_labels.
void draw_training_stress_led(DrawTarget& frame, const RectF& r, const telemetry::TrainingStressReading& sample,
                              const IntensityBand& band, float op, const ElementStyleContext& context, bool bold_labels,
                              bool icon_labels) {
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    fill_rounded(frame, x, y, w, h, std::fmin(0.08f * h, std::fmin(0.5f * w, 0.5f * h)), {0.08f, 0.08f, 0.1f, 0.9f * op});
    const float m = 0.04f * h;
    const float iw = w - 2 * m, ih = h - 2 * m;
    fill_rounded(frame, x + m, y + m, iw, ih, std::fmin(0.04f * h, std::fmin(0.5f * iw, 0.5f * ih)), {0.02f, 0.02f, 0.04f, op});

    const Rgba header{0.5f, 0.5f, 0.5f, 0.8f * op};
    const Font label = label_font(context, bold_labels);
    const float hy = y + 0.18f * h;
    if (icon_labels) {
        // Half the icon's side, 0.0625 of the height, moves its centre inward so that its edge
        // meets the same 8% margin the text labels use.
        icon(frame, "TRAINING STRESS", x + 0.08f * w + 0.0625f * h, hy, 0.125f * h, header, op, bold_labels);
        icon(frame, "IF", x + 0.92f * w - 0.0625f * h, hy, 0.125f * h, header, op, bold_labels);
    } else {
        text(frame, "TSS", x + 0.08f * w, hy, header, 0.1f * h, label, HAlign::Left, op, bold_labels);
        text(frame, "IF", x + 0.92f * w, hy, header, 0.1f * h, label, HAlign::Right, op, bold_labels);
    }
    const Font value = default_font();
    text(frame, rounded_tss(sample.tss), x + 0.08f * w, y + 0.35f * h, {1.0f, 0.7f, 0.1f, op}, 0.35f * h, value, HAlign::Left, op,
         bold_labels);
    text(frame, two_decimal_if(sample.intensity_factor), x + 0.92f * w, y + 0.35f * h,
         with_alpha(band.colour, band.colour.a * op), 0.28f * h, value, HAlign::Right, op, bold_labels);

    const float g = 0.015f * w;
    // Ten cells and nine gaps fill exactly 84% of the width. At width 200 the gap is 3 and the
    // cell (168 - 27) / 10 = 14.1, so the strip runs from 16 to 184.
    const float cw = (0.84f * w - 9.0f * g) / 10.0f;
    const float top = y + 0.68f * h;
    const float ch = 0.22f * h;
    const std::uint32_t lit = lit_led_cells(sample.intensity_factor);
    for (std::uint32_t i = 0; i < 10; ++i) {
        const float cx = x + 0.08f * w + static_cast<float>(i) * (cw + g);
        // Colour follows the cell's position, two cells per band, not the current band. With IF
        // 0.9 the five lit cells show bands 0, 0, 1, 1 and 2. The table therefore needs five
        // entries for ten cells.
        const Rgba colour = INTENSITY_BANDS[i / 2].colour;
        if (i < lit) {
            fill_rounded(frame, cx, top, cw, ch, std::fmin(0.02f * h, std::fmin(0.5f * cw, 0.11f * h)), with_alpha(colour, op));
            // A faint copy one pixel larger on each side serves as glow. The pixel is fixed, and
            // the radius grows by the same pixel to keep the outline parallel.
            fill_rounded(frame, cx - 1, top - 1, cw + 2, ch + 2,
                         std::fmin(1.0f + 0.02f * h, std::fmin(0.5f * (cw + 2), 0.5f * (ch + 2))), with_alpha(colour, 0.2f * op));
        } else {
            fill_rounded(frame, cx, top, cw, ch, std::fmin(0.02f * h, std::fmin(0.5f * cw, 0.11f * h)),
                         {0.15f, 0.12f, 0.08f, 0.4f * op});
        }
    }
}

}  // namespace training_stress::led

// The segment count depends on the rectangle's shape, and a palette other than the default
// replaces the band's colour, though the band's name is still written.
void draw_training_stress_cyberpunk(DrawTarget& frame, const RectF& r, const telemetry::TrainingStressReading& sample,
                                    const IntensityBand& band, float op, bool dark_background, const ElementStyleContext& context,
                                    bool bold_labels, bool icon_labels) {
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    if (dark_background) frame.fill(rect_path(x, y, w, h), {0, 0, 0, 0.6f * op});
    const GradientPalette& palette = palette_by_id(context.palette_id);
    const float f = sample.intensity_factor;
    // This look spans IF 0.5 to 1.5, wider than intensity_fraction: IF 0.9 gives 0.4 here, not
    // 0.5. The value drives both the palette position and the number of lit segments.
    const float t = std::isnan(f) ? 0.0f : std::fmin(std::fmax(f - 0.5f, 0.0f), 1.0f);
    Rgba main = band.colour;
    Rgba label{0.6f, 0.6f, 0.6f, 0.8f};
    if (palette.id != "default") {
        main = palette.color_at(t, 1.0f);
        label = palette.color_at(0.18f, 0.8f);
        // A palette without stops has no colour to sample, so whatever uses main or label becomes
        // fully transparent; the white score and the unlit segments do not depend on them.
        if (palette.stops.empty()) main = label = Rgba{0, 0, 0, 0};
    }
    const Font font = cyberpunk_font(context);
    // Zero decimals as printf rounds them (ties to even), unlike the other looks' whole numbers.
    const float tss = std::isfinite(sample.tss) ? sample.tss : 0.0f;
    // A tie such as 82.5 reads "82" here, and a NaN or infinite score reads "0".
    text(frame, fmt::format("{:.0f}", tss), x + 0.03f * w, y + 0.22f * h, {1, 1, 1, op}, 0.38f * h, font, HAlign::Left, op,
         bold_labels);
    text(frame, "IF " + two_decimal_if(f), x + 0.03f * w, y + 0.44f * h, with_alpha(main, main.a * op), 0.14f * h, font,
         HAlign::Left, op, bold_labels);
    text(frame, std::string(band.name), x + 0.97f * w, y + 0.44f * h, with_alpha(main, 0.8f * op * main.a), 0.14f * h, font,
         HAlign::Right, op, bold_labels);

    // Segment width and gap follow the height but have pixel minimums, which keeps step at 4.5 or
    // more and the division below away from zero.
    const float sh = 0.16f * h;
    const float sw = std::fmax(0.35f * sh, 3.0f);
    const float sg = std::fmax(0.15f * sh, 1.5f);
    const float step = sw + sg;
    // At 200 by 100 the step is 8, so 188 / 8 = 23.5 gives 23 whole segments, and IF 0.9 lights
    // round(0.4 * 23) = 9. Rounding down keeps the row inside the margins; the minimum of 1 covers
    // very narrow rectangles. Unlike the lamp strip, this row may have no lit segment.
    const std::uint32_t n = std::max<std::uint32_t>(saturating_cast<std::uint32_t>(std::floor(0.94f * w / step)), 1u);
    const std::uint32_t lit = saturating_cast<std::uint32_t>(std::round(t * static_cast<float>(n)));
    for (std::uint32_t i = 0; i < n; ++i) {
        const RectF cell{x + 0.03f * w + static_cast<float>(i) * step, y + 0.62f * h, sw, sh};
        if (i < lit)
            frame.fill(Path::rectangle(cell), with_alpha(main, main.a * op));
        else
            draw_unlit_cyberpunk_segment(frame, cell, op);
    }

    const Rgba title = with_alpha(label, label.a * op);
    if (icon_labels)
        icon(frame, "TRAINING STRESS", x + 0.03f * w + 0.065f * h, y + 0.9f * h, 0.13f * h, title, op, bold_labels);
    else
        text(frame, "TRAINING STRESS", x + 0.03f * w, y + 0.9f * h, title, 0.1f * h, font, HAlign::Left, op, bold_labels);
}

// Serves several styles, with labels on the left margin and numbers right-aligned at 93% of the
// width. Everything above the bar keeps its place when show_if_bar is false, so the lower part of
// the card is then left empty.
void draw_training_stress_modern(DrawTarget& frame, const RectF& r, const telemetry::TrainingStressReading& sample,
                                 const IntensityBand& band, float op, bool show_if_bar, const ElementStyleContext& context,
                                 bool bold_labels, bool icon_labels) {
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    const Path card = rounded_rect_path(x, y, w, h, std::fmin(0.13f * h, std::fmin(0.5f * w, 0.5f * h)));
    frame.fill(card, {0.15f, 0.15f, 0.17f, 0.78f * op});
    frame.stroke(card, Stroke({1, 1, 1, 0.08f * op}, 1.0f));

    const Rgba muted{0.86f, 0.86f, 0.87f, 0.6f * op};
    const Font label = label_font(context, bold_labels);
    const float lx = x + 0.07f * w;
    if (icon_labels) {
        icon(frame, "TRAINING STRESS", lx + 0.075f * h, y + 0.2f * h, 0.15f * h, muted, op, bold_labels);
        icon(frame, "IF", lx + 0.0625f * h, y + 0.48f * h, 0.125f * h, muted, op, bold_labels);
    } else {
        text(frame, "TSS", lx, y + 0.2f * h, muted, 0.12f * h, label, HAlign::Left, op, bold_labels);
        text(frame, "IF", lx, y + 0.48f * h, muted, 0.1f * h, label, HAlign::Left, op, bold_labels);
    }
    text(frame, std::string(band.name), lx, y + 0.72f * h, {1, 1, 1, 0.55f * op}, 0.078f * h, label, HAlign::Left, op,
         bold_labels);
    const Font value = default_font();
    text(frame, rounded_tss(sample.tss), x + 0.93f * w, y + 0.25f * h, {1, 1, 1, 0.95f * op}, 0.38f * h, value, HAlign::Right, op,
         bold_labels);
    text(frame, two_decimal_if(sample.intensity_factor), x + 0.93f * w, y + 0.55f * h,
         with_alpha(band.colour, band.colour.a * op), 0.22f * h, value, HAlign::Right, op, bold_labels);

    if (!show_if_bar) return;
    const float by = y + 0.85f * h;
    const float bh = 0.05f * h;
    // The track starts at 7% and is 86% wide, so it ends on the same 93% line as the numbers.
    fill_rounded(frame, lx, by, 0.86f * w, bh, std::fmin(0.025f * h, 0.43f * w), {1, 1, 1, 0.15f * op});
    const float fw = 0.86f * w * intensity_fraction(sample.intensity_factor);
    // At IF 0.5 or below the fill has no width. Without this test the halo, which adds 4 pixels,
    // would still paint a small blob at the left end. At width 200 and IF 0.9 the fill is 172 *
    // 0.5 = 86 wide.
    if (fw > 0.0f) {
        fill_rounded(frame, lx, by, fw, bh, std::fmin(0.025f * h, 0.5f * fw), with_alpha(band.colour, band.colour.a * op));
        fill_rounded(frame, lx - 2, by - 2, fw + 4, bh + 4,
                     std::fmin(0.025f * h + 2, std::fmin(0.5f * (fw + 4), 0.5f * (bh + 4))),
                     with_alpha(band.colour, 0.25f * op * band.colour.a));
    }
}

// The ring marks only which band applies, not how far the IF lies within it. Disc and ring scale
// with the shorter side, while the texts take their sizes and offsets from the height.
void draw_training_stress_gradient_ring(DrawTarget& frame, const RectF& r, const telemetry::TrainingStressReading& sample,
                                        const IntensityBand& band, float op, bool dark_background,
                                        const ElementStyleContext& context, bool bold_labels, bool icon_labels) {
    const float cx = r.x + 0.5f * r.w, cy = r.y + 0.5f * r.h;
    const float h = r.h;
    const float m = std::fmin(r.w, r.h);
    if (dark_background) {
        const Path disc = Path::circle({cx, cy}, 0.5f * m);
        frame.fill(disc, {0.15f, 0.15f, 0.17f, 0.78f * op});
        frame.stroke(disc, Stroke({1, 1, 1, 0.08f * op}, 1.0f));
    }
    // 54-degree sectors 5 degrees apart from 135 degrees, clockwise through the top.
    const float ri = 0.375f * m, ro = 0.45f * m;
    for (std::uint8_t i = 0; i < 5; ++i) {
        // The angles are in radians: 0.9424778 is 54 degrees and 0.0872665 is 5. Five sectors and
        // four gaps cover 290 degrees, leaving 70 open.
        const float a0 = kRingStartOffset + static_cast<float>(i) * (0.9424778f + 0.0872665f);
        const float a1 = a0 + 0.9424778f;
        const Rgba colour = INTENSITY_BANDS[i].colour;
        // Relies on band.index being the band's position in INTENSITY_BANDS; otherwise the wrong
        // sector, or none, lights up.
        if (i != band.index) {
            fill_ring_segment(frame, cx, cy, ri, ro, a0, a1, with_alpha(colour, 0.2f * op));
            continue;
        }
        fill_ring_segment(frame, cx, cy, ri, ro, a0, a1, with_alpha(colour, op));
        // The halo reaches two pixels beyond the ring on both its inner and outer edge, over the
        // same angles, so it does not spread into the gaps.
        fill_ring_segment(frame, cx, cy, ri - 2.0f, ro + 2.0f, a0, a1, with_alpha(colour, 0.3f * op));
    }
    const Font value = default_font();
    text(frame, rounded_tss(sample.tss), cx, r.y + 0.42f * h, {1, 1, 1, 0.95f * op}, 0.25f * h, value, HAlign::Center, op,
         bold_labels);
    const Rgba muted{0.86f, 0.86f, 0.87f, 0.6f * op};
    if (icon_labels)
        icon(frame, "TSS", cx, r.y + 0.56f * h, 0.1125f * h, muted, op, bold_labels);
    else
        text(frame, "TSS", cx, r.y + 0.56f * h, muted, 0.09f * h, label_font(context, bold_labels), HAlign::Center, op,
             bold_labels);
    text(frame, "IF " + two_decimal_if(sample.intensity_factor), cx, r.y + 0.7f * h, with_alpha(band.colour, band.colour.a * op),
         0.14f * h, value, HAlign::Center, op, bold_labels);
}

// Stands in for the reading on the looks that do not use draw_metric, imitating each one's card
// through radius, fill and outline.
void draw_training_stress_message(DrawTarget& frame, const RectF& r, float op, MetricStyle style, std::string_view title,
                                  std::string_view message, const ElementStyleContext& context) {
    const Font font = default_font();
    // Too small for its texts to stay legible, the card grows where it stands so the raised title
    // stays on it.
    const RectF grown = legible_layout(frame, r, 0.11f * r.h, font);
    // From here on use the grown rectangle, not r, or text and card would no longer line up. The
    // size given to legible_layout is that of the message, the smaller of the two texts.
    const float x = grown.x, y = grown.y, w = grown.w, h = grown.h;
    float factor = 0.13f * h;
    Rgba fill{0.15f, 0.15f, 0.17f, 0.78f * op};
    bool outline = true;
    if (style == MetricStyle::SegmentedLed) {
        factor = 0.08f * h;
        fill = {0.08f, 0.08f, 0.1f, 0.9f * op};
        outline = false;
    } else if (style == MetricStyle::GradientRing) {
        // Half the height as radius turns a square card into a circle, like the ring look's disc;
        // a wider card gets semicircular ends.
        factor = 0.5f * h;
    } else if (style == MetricStyle::Apex || style == MetricStyle::Anime) {
        outline = false;
    }
    const Path card = rounded_rect_path(x, y, w, h, std::fmin(factor, std::fmin(0.5f * w, 0.5f * h)));
    frame.fill(card, fill);
    if (outline) frame.stroke(card, Stroke({1, 1, 1, 0.08f * op}, 1.0f));
    frame.fill_text(
        make_run(std::string(title), {x + 0.5f * w, y + 0.4f * h}, {1, 1, 1, 0.95f * op}, 0.16f * h, font, HAlign::Center));
    // Only the exact text "--" is muted; any other message takes the context's accent colour, so
    // prompts and progress notes stand out from a plain missing value.
    const Rgba colour =
        message == "--" ? Rgba{0.86f, 0.86f, 0.87f, 0.6f * op} : with_alpha(context.accent_color, context.accent_color.a * op);
    frame.fill_text(make_run(std::string(message), {x + 0.5f * w, y + 0.6f * h}, colour, 0.11f * h, font, HAlign::Center));
}

}  // namespace corvanta::compositor::drawing
