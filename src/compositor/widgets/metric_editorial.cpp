// The editorial readout: spaced capitals, a hairline rule with a progress stroke, and one large
// condensed number. Widths are the shaped widths the texts are drawn at, alike on both frames.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/static_layers.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/themed_text.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

namespace {

using layout::OverlayType;

struct EditorialLayout {
    float right;   // of the rule, as a fraction of w
    float rule_y;  // of h
    float stroke;  // of h, before clamping
    float stroke_max;
    float label_y;     // of h
    float label_size;  // of h
    float label_min;
    float value_y;  // of h
    float value_size;
    float room_unit;     // of w, with a unit
    float room_no_unit;  // of w, without one
    float value_min;     // of h
    float unit_size;     // of h
    float unit_min;
};

constexpr EditorialLayout kMetric{0.975f, 0.205f, 0.008f, 2.5f,  0.012f, 0.115f, 9.0f,
                                  0.225f, 0.61f,  0.68f,  0.94f, 0.27f,  0.15f,  9.0f};
constexpr EditorialLayout kGauge{0.965f, 0.135f, 0.006f, 3.0f,  0.018f, 0.068f, 10.0f,
                                 0.135f, 0.69f,  0.96f,  0.96f, 0.3f,   0.078f, 9.0f};

constexpr float kRuleAlpha = 0.8f;
// A unit's capitals, as a share of the least a text keeps to. The M's V opens from about 12
// pixels of the file up: a small file whose texts are raised keeps that too.
constexpr float kUnitCapShare = 12.0f / 9.0f;
constexpr float kUnitCapHeight = 12.0f;  // px of the file
// The least capital of a small file whose texts are raised (960 x 540, the 720p upright and square).
constexpr float kRaisedCapHeight = 8.0f;
// A unit under figures the rule's width holds short (px of the file): its capitals a little over the
// least, where the condensed M's V opens on the pixels (it stays shut at 9 and again from about 9.75
// to 10.5), and at least this much under the figures' capitals.
constexpr float kTightUnitCapHeight = 9.25f;
constexpr float kTightUnitBelowFigures = 2.0f;
// A readout's figures' capitals against its unit's, where the readout has the room.
constexpr float kFiguresOverUnit = 1.25f;
// The least of it for a unit kept beside them rather than set under.
constexpr float kFiguresBesideUnit = 1.125f;

// None outside a legible frame: the unit keeps its laid-out size there.
float unit_cap_height(const Font& font) {
    const float least = readable_cap_height(0.0f, font);
    float cap = least * kUnitCapShare;
    if (const auto file = file_frame_lines(); file && least > 0.0f && least + 1e-3f >= kRaisedCapHeight * file->scale)
        cap = std::fmax(cap, kUnitCapHeight * file->scale);
    return cap;
}

// The odd number of whole pixels nearest a line's width, a half rounded up.
float whole_odd_px(float width) { return 2.0f * std::round((width - 1.0f) / 2.0f) + 1.0f; }
// The same in the file's pixels, as the picture drawn shows them: a preview smaller than its file
// draws the rule as thin as the file's, not a whole pixel of its own.
float whole_odd_file_px(float width) { return file_px(whole_odd_px(width / file_px(1.0f))); }

bool default_family(const Font& f) {
    const auto* g = std::get_if<GenericFamily>(&f.family);
    return g && *g == GenericFamily::SansSerif;
}

// A theme font with a named family is kept as it is; the default family becomes Barlow Condensed.
Font editorial_font(const Font& resolved, FontWeight weight) {
    return default_family(resolved) ? Font::named("Barlow Condensed", weight) : resolved;
}

float outline_width(const minimal_text::ResolvedMinimalTextStyle& st, float h) {
    return std::max(st.outline_width * h / 220.0f, file_px(0.5f));
}

// A unit's spaced capitals, set small, keep each letter's outline and casing apart from the next's:
// both rims and two pixels between them as drawn (the run's tracking grows with its raised size). At
// the look's own spacing the casings of "MPH" or "RPM" ran together into one dark bar.
float rimmed_tracking(float tracking, float size, const Font& font, const minimal_text::ResolvedMinimalTextStyle& st, float h) {
    const float rims = 2.0f * std::fmax(legible_px(Casing{}.reach), 0.5f * outline_width(st, h)) + legible_px(2.0f);
    const float raised = readable_size(size, font);
    return std::fmax(tracking, raised > size ? rims * size / raised : rims);
}

// The least room between the inks of two neighbouring letters of a run set without tracking, at
// its readable size: the sides each letter's advance leaves clear.
float least_bearings(const TextRun& run) {
    std::optional<float> least;
    std::optional<float> right_clear;  // what the letter before leaves clear after its ink
    const std::string& text = run.content;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t j = i + 1;
        while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) ++j;
        TextRun letter = run;
        letter.content = text.substr(i, j - i);
        letter.tracking = 0.0f;
        letter.position.x = 0.0f;
        letter.h_align = HAlign::Left;
        const auto ink = readable_ink(letter);
        if (ink && right_clear) least = std::fmin(least.value_or(*right_clear + ink->x), *right_clear + ink->x);
        if (ink) right_clear = readable_width(letter) - (ink->x + ink->w);
        i = j;
    }
    return least.value_or(0.0f);
}

// How far below a top-aligned run's top its baseline stands at that size.
float baseline_depth(float size, const Font& font) {
    const auto l = text::layout_text(make_run("M", {0.0f, 0.0f}, Rgba{}, size, font, HAlign::Left, VAlign::Top));
    return l ? l->baseline - l->top : 0.0f;
}

TextRun tracked_caps_run(std::string_view text, float x, float y, float size, float tracking, Rgba colour, Font font) {
    TextRun run = make_run(upper_full(text), {x, y}, colour, size, font, HAlign::Left, VAlign::Top);
    run.tracking = tracking;
    return run;
}

thread_local const std::function<bool()>* row_asked = nullptr;
thread_local bool* under_noted = nullptr;

// Whether another readout of the row being drawn sets its unit under its figures on its own.
bool row_sets_units_under() { return row_asked && *row_asked && (*row_asked)(); }

}  // namespace

EditorialRow::EditorialRow(std::function<bool()> any_under) : any_under_(std::move(any_under)), saved_(row_asked) {
    row_asked = &any_under_;
}
EditorialRow::~EditorialRow() { row_asked = saved_; }

EditorialUnitsNoted::EditorialUnitsNoted() : saved_note_(under_noted), saved_row_(row_asked) {
    under_noted = &under_;
    row_asked = nullptr;
}
EditorialUnitsNoted::~EditorialUnitsNoted() {
    under_noted = saved_note_;
    row_asked = saved_row_;
}

void draw_tracked_caps(DrawTarget& frame, std::string_view text, float x, float y, float size, float tracking, Rgba colour,
                       Font font, const minimal_text::ResolvedMinimalTextStyle& style, float opacity, float h) {
    const OutlinedText draw(frame, style, outline_width(style, h), opacity);
    draw(tracked_caps_run(text, x, y, size, tracking, colour, font));
}

void draw_metric_editorial(DrawTarget& frame, const RectF& r, OverlayType kind, std::string_view label, std::string_view value,
                           std::string_view unit, float op, float fraction, const ElementStyleContext& context) {
    if (!(r.w >= 1.0f && r.h >= 1.0f) || !visible_opacity(op)) return;
    if (kind == OverlayType::HeartRate) label = "Heart Rate";
    if (kind == OverlayType::Cadence) label = "Cadence";
    // Every built-in palette hides the label by default.
    const auto st = text_theme_of(context).resolve_overlay_style(kind, std::nullopt, false);
    const bool gauge = kind == OverlayType::SpeedGauge;
    const EditorialLayout& k = gauge ? kGauge : kMetric;

    const float left = r.x + 0.025f * r.w;
    const float right = r.x + k.right * r.w;
    // The rule's ends: the figures' room, or as far as a wider label reaches.
    float rule_left = left, rule_right = right;
    // The rule and the progress stroke on it cover whole rows of the file's pixels, an odd number about one
    // row's middle: a thin line split over two rows is drawn half as bright in each.
    float rule_y = std::floor(r.y + k.rule_y * r.h) + 0.5f;
    const float s = whole_odd_file_px(std::fmax(std::fmin(k.stroke * r.h, file_px(k.stroke_max)), file_px(1.0f)));
    const Font value_font = editorial_font(st.number_font, FontWeight::Light);
    const Font label_font = editorial_font(st.label_font, FontWeight::SemiBold);
    const Font unit_font = editorial_font(st.unit_font, FontWeight::SemiBold);

    const float progress_w = whole_odd_file_px(std::max(s, file_px(2.0f)));
    // What darkens round a text's ink: its outline and the casing under it.
    const float rim = legible_px(Casing{}.reach) + 0.5f * outline_width(st, r.h);

    // A theme that shows the label (Editorial Motion) sets it in spaced capitals above the rule.
    std::optional<TextRun> label_run;
    if (!label.empty() && st.show_label) {
        const float size = std::max(k.label_size * r.h, file_px(k.label_min));
        label_run =
            tracked_caps_run(label, left, r.y + k.label_y * r.h, size, 0.16f * size, times_alpha(st.label_color, op), label_font);
        // Raised on a narrow file, "CADENCE" ran to the frame's side and past its rule: its spacing
        // gives way, down to the rims its letters keep apart, and then it stands further left, a
        // reader's gap in, the rule reaching as far as the label. A readout nearer the right side
        // keeps its label to its rule's end, as far from that side as the readout stands: set
        // against the side at 9:16, it kept 6 px where the labels on the left keep 39.
        const RectF room = layout_room(frame);
        float edge = room.x + room.w - rim - legible_px(4.0f);
        if (room.x + room.w - (r.x + r.w) < r.x - room.x) edge = std::fmin(edge, right);
        if (const auto ink = readable_ink(*label_run); ink && (ink->x + ink->w > edge || ink->w > right - left)) {
            const std::size_t letters = std::max<std::size_t>(utf8_scalar_count(label_run->content), 2) - 1;
            const float raise = readable_size(size, label_font) / size;
            const float least = rimmed_tracking(0.0f, size, label_font, st, r.h);
            const float over = std::fmax(ink->x + ink->w - edge, ink->w - (right - left));
            label_run->tracking =
                std::fmax(std::fmin(least, label_run->tracking), label_run->tracking - over / (float(letters) * raise));
            if (const auto narrowed = readable_ink(*label_run))
                label_run->position.x -= std::fmax(narrowed->x + narrowed->w - edge, 0.0f);
        }
        if (const auto ink = readable_ink(*label_run)) {
            if (ink->x < left) rule_left = std::floor(ink->x);
            if (ink->x + ink->w > right) rule_right = std::ceil(ink->x + ink->w);
        }
        // Raised, it reached down onto the rule's casing (960 x 540): the rule and all under it stand
        // lower by whole pixels, a reader's gap between their rims.
        if (const auto ink = readable_ink(*label_run); ink && !gauge) {
            const float clear = ink->y + ink->h + 2.0f * rim + legible_px(4.0f);
            const float rule_top = rule_y - 0.5f * std::fmax(s, progress_w);
            if (clear > rule_top) rule_y += std::ceil(clear - rule_top);
        }
    }

    const float s0 = k.value_size * r.h;
    // The unit's condensed semibold capitals closed the M's middle V into a blob at the least size
    // ("RPM" read "RPH", "M/S" "H/S"): they stand taller, a readout's unit on the baseline it had.
    const float su_laid = std::max(k.unit_size * r.h, file_px(k.unit_min));
    const float cap_em = text::cap_height_em(unit_font);
    const float su = cap_em > 0.0f ? std::fmax(su_laid, unit_cap_height(unit_font) / cap_em) : su_laid;
    const Rgba unit_colour = times_alpha(st.unit_color, op);
    const auto unit_at = [&](float size) {
        const float rise =
            baseline_depth(readable_size(size, unit_font), unit_font) - baseline_depth(readable_size(su_laid, unit_font), unit_font);
        return tracked_caps_run(unit, 0.0f, r.y + 0.655f * r.h - rise, size,
                                rimmed_tracking(0.13f * size, size, unit_font, st, r.h), unit_colour, unit_font);
    };
    // A unit after the value: both outlines and casings and a reader's gap stand between them.
    const float unit_gap = outline_width(st, r.h) + legible_px(2.0f * Casing{}.reach + 4.0f) + file_px(2.0f);
    std::optional<TextRun> unit_run;
    const TextRun value_laid = make_run(std::string(value), {left, r.y + k.value_y * r.h}, times_alpha(st.number_color, op), s0,
                                        value_font, HAlign::Left, VAlign::Top);
    TextRun value_run = value_laid;
    // The light condensed figures stand close: set apart by what darkens round each (its outline, the
    // casing under it) and a pixel, or a small value's figures run into one shape. That is the
    // spacing as drawn: a run raised to the least size spaces its letters in proportion, and figures
    // shrunk to a small readout's room and raised again stood "- 0 . 2".
    const float spacing_px = 2.0f * std::fmax(legible_px(1.75f), 0.5f * outline_width(st, r.h)) + legible_px(1.0f);
    const auto set_size = [&](float size) {
        value_run.size = size;
        value_run.tracking = spacing_px * size / std::fmax(readable_size(size, value_font), 1e-3f);
    };
    // The size at which the figures fill `width`, their spacing kept.
    const float spacing = spacing_px * static_cast<float>(std::max<std::size_t>(utf8_scalar_count(value), 1) - 1);
    const auto fitted = [&](float width) {
        const float q = std::fmax(width - spacing, 0.0f) * value_run.size / std::fmax(readable_width(value_run) - spacing, 1e-3f);
        return std::isnan(q) ? k.value_min * r.h : std::max(q, k.value_min * r.h);
    };
    const float em = text::cap_height_em(value_font);
    // The figures' size at which their capitals stand as tall as the unit's.
    const auto as_unit = [&] { return unit_run && em > 0.0f ? readable_cap_height(unit_run->size, unit_font) / em : 0.0f; };
    float drop = 0.0f;
    // The figures and the unit laid out, the unit under them where `as_row` (its row's are); whether
    // it stands under them.
    const auto lay_out = [&](bool as_row) {
        value_run = value_laid;
        bool tight = false;
        unit_run.reset();
        if (!gauge && !unit.empty()) unit_run = unit_at(su);
        float room = (unit.empty() ? k.room_no_unit : k.room_unit) * r.w;
        // The figures leave the unit its room before the rule's end, its letters spaced as drawn.
        if (unit_run) room = std::fmin(room, right - left - readable_width(*unit_run) - unit_gap);
        // A unit raised for its M stood as tall as a small readout's figures: they stand taller than
        // it. Where that leaves the unit no room beside them, it stays beside figures still clearly
        // the taller, else it is set under them.
        set_size(std::fmax(s0, kFiguresOverUnit * as_unit()));
        const bool under = unit_run && (as_row || (value_run.size > s0 && !(room >= readable_width(value_run)) &&
                                                    readable_size(fitted(room), value_font) < kFiguresBesideUnit * as_unit()));
        if (under) {
            room = right - left;
            // Even the rule's whole width held a long ride's "100.0" shorter than its unit (a 540 wide
            // file's distance): the unit keeps its laid-out size there, raised to the least capital.
            tight = !(room >= readable_width(value_run)) && readable_size(fitted(room), value_font) < as_unit();
            if (tight) {
                unit_run = unit_at(su_laid);
                set_size(std::fmax(s0, kFiguresOverUnit * as_unit()));
            }
        }
        if (!(room >= readable_width(value_run))) set_size(fitted(room));
        if (tight) {
            // Spaced by their advances there, the figures' inks stood farther apart than half their
            // height: the closest two keep the spacing as drawn, the others a little more, and they
            // take the rule's width.
            if (const float b = least_bearings(value_run); b > 0.0f && b < spacing_px) {
                const float track = spacing_px - b;
                const float gaps = spacing / spacing_px * track;
                value_run.tracking = track * value_run.size / std::fmax(readable_size(value_run.size, value_font), 1e-3f);
                const float q = std::fmax(room - gaps, 0.0f) * value_run.size / std::fmax(readable_width(value_run) - gaps, 1e-3f);
                if (q > value_run.size && std::isfinite(q)) {
                    value_run.size = q;
                    value_run.tracking = track * q / std::fmax(readable_size(q, value_font), 1e-3f);
                }
            }
            // At the least capital the unit's M closed its V ("KM" read "KH"): it stands a little
            // taller, still clearly under the figures' capitals.
            const auto file = file_frame_lines();
            if (unit_run && file && cap_em > 0.0f) {
                const float cap = std::fmin(kTightUnitCapHeight * file->scale, readable_cap_height(value_run.size, value_font) -
                                                                                   kTightUnitBelowFigures * file->scale);
                if (cap > readable_cap_height(unit_run->size, unit_font)) unit_run = unit_at(cap / cap_em);
            }
        }
        // A unit beside figures grown past their laid-out size, or shrunk to the rule's room, keeps
        // to their baseline: in a tall box (the 9:16 file's) shrunk figures left it far below them.
        if (unit_run && value_run.size != s0)
            unit_run->position.y += baseline_depth(readable_size(value_run.size, value_font), value_font) -
                                    baseline_depth(readable_size(s0, value_font), value_font);
        // The figures stand clear below the progress stroke, its casing and their outline apart by a
        // reader's gap: at small readouts the outline met the casing.
        drop = 0.0f;
        if (const auto ink = readable_ink(value_run)) {
            const float clear =
                rule_y + 0.5f * progress_w + legible_px(Casing{}.reach + 4.0f) + 0.5f * outline_width(st, r.h) + file_px(2.0f);
            drop = std::fmax(clear - ink->y, 0.0f);
            value_run.position.y += drop;
        }
        if (!unit_run) return false;
        // After the value as drawn, pulled left so that a long unit still ends at the rule's end. A
        // small unit's space is all but taken by the outlines and casings round both texts: they keep
        // a reader's gap past them.
        unit_run->position.y += drop;
        float x = left + readable_width(value_run) + std::fmax(0.035f * r.w, word_space(unit_run->size, unit_font));
        const auto value_ink = readable_ink(value_run);
        if (value_ink) x = std::fmax(x, value_ink->x + value_ink->w + unit_gap);
        unit_run->position.x = std::fmin(x, right - readable_width(*unit_run));
        // Pulled in under figures that left it no room (raised on a 720p upright file), or to
        // within their gap (a 540 one), the unit keeps an ink gap below them, 3.5 px at 1080 lines,
        // and a reader's gap between both outlines and casings: at 720 x 1280 the casings of "-0.2"
        // and "FT/S" all but met. A unit set under as its row's are stands at the rule's end.
        if (as_row) unit_run->position.x = right - readable_width(*unit_run);
        const float rims = 2.0f * (rim + file_px(1.0f)) + legible_px(4.0f);
        const auto unit_ink = readable_ink(*unit_run);
        if (!value_ink || !unit_ink || !(as_row || unit_ink->x < value_ink->x + value_ink->w + unit_gap)) return false;
        unit_run->position.y += std::fmax(value_ink->y + value_ink->h + std::fmax(legible_px(3.5f), rims) - unit_ink->y, 0.0f);
        return true;
    };
    // Side by side, a row's readouts set their units alike: "6.1 MI" beside, "7.0" over its "MI".
    if (const bool under = lay_out(false); under_noted)
        *under_noted = *under_noted || under;
    else if (!under && unit_run && row_sets_units_under())
        lay_out(true);
    // A unit set under its figures at the frame's foot (a readout of the bottom row raised on a
    // 540x540 file) ran past its edge: the whole readout stands higher by whole pixels, the rule
    // on its rows.
    float lift = 0.0f;
    if (const auto unit_ink = unit_run && !gauge ? readable_ink(*unit_run) : std::nullopt) {
        const RectF room = layout_room(frame);
        // Its outline and casing too, and a pixel clear.
        lift = std::ceil(std::fmax(unit_ink->y + unit_ink->h + rim + file_px(1.0f) - (room.y + room.h), 0.0f));
    }
    const float up = -lift;

    if (label_run) {
        label_run->position.y += up;
        OutlinedText(frame, st, outline_width(st, r.h), op)(*label_run);
    }

    // Opaque enough to take the dark casing: a faint hairline vanished over bright sky.
    const float rule_at = rule_y + up;
    const Rgba lc = st.label_color;
    const auto rule = [&](DrawTarget& target) {
        target.stroke(line_path({rule_left, rule_at}, {rule_right, rule_at}),
                      Stroke({lc.r, lc.g, lc.b, lc.a * kRuleAlpha * op}, s, LineCap::Square, LineJoin::Miter));
    };
    // The same from frame to frame while the value and its progress change: kept with its casing.
    if (!draw_static_layer_whole(frame, StaticLayer::Rule,
                                 {rule_left - s, rule_at - s, rule_right - rule_left + 2.0f * s, 2.0f * s}, rule))
        rule(frame);
    if (!std::isnan(fraction)) {
        const float p = rule_left + clamp_to(fraction, 0.0f, 1.0f) * (rule_right - rule_left);
        if (p > rule_left)
            frame.stroke(line_path({rule_left, rule_at}, {p, rule_at}),
                         Stroke(times_alpha(context.accent_color, op), progress_w, LineCap::Square, LineJoin::Miter));
    }

    const OutlinedText draw(frame, st, outline_width(st, r.h), op);
    value_run.position.y += up;
    draw(value_run);

    if (gauge) {
        // Under figures shrunk to the rule's room, the unit keeps the gap it has under their laid-out
        // size, shrunk with them: in a tall box (the 9:16 file's) it stood a third of the box below.
        float unit_y = r.y + 0.866f * r.h;
        if (value_run.size < s0) {
            const float laid = r.y + k.value_y * r.h + baseline_depth(readable_size(s0, value_font), value_font);
            const float now = value_run.position.y + baseline_depth(readable_size(value_run.size, value_font), value_font);
            unit_y = now + std::fmax(unit_y - laid, 0.0f) * value_run.size / s0;
            const TextRun placed = tracked_caps_run(unit, r.x + 0.037f * r.w, unit_y, su, 0.0f, unit_colour, unit_font);
            // Their outlines and casings a reader's gap apart, as a metric unit set under its figures.
            const float clear = std::fmax(legible_px(3.5f), 2.0f * (rim + file_px(1.0f)) + legible_px(4.0f));
            const auto value_ink = readable_ink(value_run);
            const auto unit_ink = readable_ink(placed);
            if (value_ink && unit_ink) unit_y += std::fmax(value_ink->y + value_ink->h + clear - unit_ink->y, 0.0f);
        }
        draw_tracked_caps(frame, unit, r.x + 0.037f * r.w, unit_y, su,
                          rimmed_tracking(0.018f * r.h, su, unit_font, st, r.h), unit_colour, unit_font, st, op, r.h);
    } else if (unit_run) {
        unit_run->position.y += up;
        draw(*unit_run);
    }
}

}  // namespace corvanta::compositor::drawing
