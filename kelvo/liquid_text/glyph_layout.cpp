/*
 * Turns a line of characters, a single shape or a set of voxel cubes into instance records holding
 * a model matrix, an alpha and the matrix of the frame before. A layout call measures and scales
 * its content, places it through place and record, and returns the records in draw order;
 * finish_frame then stores those records and the text. The next layout_line compares its text with
 * the stored one to find changed characters, and record looks up old matrices by draw index, so
 * finish_frame belongs after the layout of each frame. Transition slots, the last time and the
 * last scale also persist between calls.
 */
#include "kelvo/liquid_text/glyph_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/text_helpers.h"
#include "core/utf8_scalars.h"

namespace kelvo::liquid_text {

// Builds the matrix from the half-angle quaternion (x, 0, 0, w): 1 - 2x² is the cosine of the full
// angle and 2xw its sine. At 90 degrees x² is 0.5, so the diagonal terms become 0 and 2xw becomes
// 1, which sends +Y to +Z. A positive tilt therefore brings the top of the text towards positive
// z, the near side of text_projection.
Mat3 tilt_rotation(float degrees) {
    const float half = 0.5f * degrees * 0.017453292f;
    const float x = std::sin(half), w = std::cos(half);
    return {1, 0, 0, 0, 1 - 2 * x * x, 2 * x * w, 0, -2 * x * w, 1 - 2 * x * x};
}

// The scale multiplies the three rotation columns but not the translation, so callers pass tx, ty
// and tz already in world units. Rotation acts about the local origin of the mesh, which means a
// tilted line turns glyph by glyph in place and not as one rigid board.
Mat4 place(const Mat3& r, float s, float tx, float ty, float tz) {
    return {r[0] * s, r[1] * s, r[2] * s, 0, r[3] * s, r[4] * s, r[5] * s, 0, r[6] * s, r[7] * s, r[8] * s, 0, tx, ty, tz, 1};
}

Mat4 text_projection(float aspect, float d) {
    Mat4 m{};
    m[0] = 1.0f / aspect;
    m[5] = 1.0f;
    m[10] = -1.0f / (2.0f * d);  // 1 / (near - far) with near -d, far d
    m[14] = 0.5f;
    m[15] = 1.0f;
    return m;
}

namespace {

// Four parabola arcs that meet at height 1. n equals k squared, so the first arc reaches exactly 1
// at x = 1/k; the following ones are shifted to their own middle and dip to 0.75, 0.9375 and
// 0.984375. Changing n or k alone would open jumps between the arcs. At x = 1 the last arc gives
// 0.015625 + 0.984375 = 1.
float bounce(float x) {
    constexpr float n = 7.5625f, k = 2.75f;
    if (x < 1.0f / k) return n * x * x;
    if (x < 2.0f / k) {
        x -= 1.5f / k;
        return n * x * x + 0.75f;
    }
    if (x < 2.5f / k) {
        x -= 2.25f / k;
        return n * x * x + 0.9375f;
    }
    x -= 2.625f / k;
    return n * x * x + 0.984375f;
}

}  // namespace

float ease(std::uint8_t easing, float t, std::uint8_t fallback) {
    // The fallback is not checked again: if it is above 3 as well, the switch ends in its default,
    // the cubic curve.
    if (easing > 3) easing = fallback;
    switch (easing) {
        case 0: return t;
        case 2:
            // The ends are pinned because the formula does not land on 1 by itself: at t = 1 it
            // leaves about 1.0005. In between it overshoots, to about 1.35 at t = 0.15, so callers
            // must cope with a result above 1.
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((t - 0.075f) * 2.0f * std::numbers::pi_v<float> / 0.3f) + 1.0f;
        // Ease-out is the bounce curve mirrored in both time and value, so the small bounces come
        // at the end of the transition.
        case 3: return 1.0f - bounce(1.0f - t);
        default: return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    }
}

std::vector<char32_t> decode_utf8(std::string_view text) { return corvanta::utf8_scalars(text); }

// Pairs a model matrix with the one that held the same draw index in the frame before. The match
// is by position in the output, not by character, so the order in which records are appended
// decides what motion a glyph shows.
GlyphInstance TextLayout::record(const Mat4& model, float alpha, std::size_t index) const {
    GlyphInstance g{};
    std::copy(model.begin(), model.end(), g.model);
    g.alpha_pad[0] = alpha;
    // An index the last frame did not have takes its current matrix as the previous one, so a
    // newly added record carries no placement motion instead of an arbitrary jump.
    if (index < previous_records_.size())
        std::copy(previous_records_[index].model, previous_records_[index].model + 16, g.prev_model);
    else
        std::copy(model.begin(), model.end(), g.prev_model);
    return g;
}

// Works in three steps: fit the scale to the measured width, mark slots whose character differs
// from previous_text_, then walk the slots from left to right and emit one or two records for each
// that has something to draw. It also updates drawn_, slots_, scale_, total_ and last_time_, so
// calling it twice in a frame is not the same as calling it once.
std::vector<GlyphInstance> TextLayout::layout_line(const std::vector<char32_t>& text, float time, const Mat3& R,
                                                   const AdvanceOf& advance_of, const LineRules& rules,
                                                   const TransitionSettings& tr) {
    drawn_.clear();
    float total = 0.0f;
    // A character without a mesh adds no width here and is skipped by the placing loop too, which
    // keeps the centring consistent with what is drawn.
    for (const char32_t c : text)
        if (const auto a = advance_of(c)) total += *a;
    // The scale has an upper cap for short text and shrinks with width for long text. With block
    // digits, aspect 2 and total 4 give 1.58 * 2 / 4 = 0.79; under the Glyphs rules a total of 4
    // gives 0.4. The floors of 0.1 keep an empty line from dividing by zero.
    const float scale = rules.block_digits ? std::min(1.58f, 1.58f * std::max(rules.aspect, 0.1f) / std::max(total, 0.1f))
                                           : std::min(1.6f, 1.6f / std::max(total, 0.1f));
    scale_ = scale, total_ = total, layout_known_ = true;

    const auto& prev = previous_text_;
    const std::size_t n_new = text.size(), n_prev = prev.size();
    const std::size_t span = std::max(n_new, n_prev);
    // A frame before the last one is a seek back: a change marked then, or one marked later that
    // the clock has not reached, would show the digits of another moment at full strength and the
    // value of this one not at all. The text stands at once instead.
    const bool back = last_time_ && time < *last_time_;
    // Stored after the comparison above, which would otherwise test the time against itself.
    // Repeating the same time does not count as going back.
    last_time_ = time;
    if (tr.enabled && !back) {
        // Slots only grow here; they are kept when the text gets shorter because an outgoing
        // character past its end may still be fading.
        if (slots_.size() < span) slots_.resize(span);
        // Block digits appear at once when there was no text before, whereas under the Glyphs
        // rules the first text comes in through a transition.
        if (!rules.block_digits || !prev.empty()) {
            for (std::size_t l = 0; l < span; ++l) {
                // A position past the end of a text is nullopt, which differs from any character,
                // so growing and shrinking both count as changes. For a position that did not
                // exist before, a space stands in as the outgoing character.
                const std::optional<char32_t> was = l < n_prev ? std::optional(prev[l]) : std::nullopt;
                const std::optional<char32_t> now = l < n_new ? std::optional(text[l]) : std::nullopt;
                // A slot in mid-transition keeps its first outgoing character and its start time
                // when the text changes again, so rapid changes swap the incoming character
                // without restarting the fade. Going from 12 to 13 leaves slot 0 alone and gives
                // slot 1 the outgoing character 2.
                if (was != now && !slots_[l].outgoing) slots_[l] = {was.value_or(U' '), time};
            }
        }
    } else {
        // Dropping the slots ends running transitions, so nothing half faded returns when
        // transitions are used again.
        slots_.clear();
    }

    // An outgoing character beyond the new text keeps fading until its transition ends, not only on
    // the frame the text got shorter.
    std::size_t visit = rules.block_digits ? span : n_new;
    // Going from 123 to 1 gives a span of 3 on that frame. On the next frame the previous text is
    // 1 as well and the span is 1, but slots 1 and 2 are still outgoing, so the loop extends the
    // visit to 3.
    if (rules.block_digits && tr.enabled)
        for (std::size_t l = visit; l < slots_.size(); ++l)
            if (slots_[l].outgoing) visit = l + 1;

    std::vector<GlyphInstance> out;
    // Half the scaled width of the new text to the left of zero, so that text is centred.
    // Characters that fade out beyond its end are not part of total and stand to the right of the
    // centred line.
    const float x0 = -0.5f * total * scale;
    // Under the Glyphs rules the font's middle, given in em, is scaled and moved to y = 0; block
    // digits use a fixed baseline that does not follow the scale.
    const float base_y = rules.block_digits ? -0.24f : -rules.font_middle * scale;
    float pen = 0.0f;
    // Appends to out and drawn_ together, so drawn()[i] names the character of record i. The index
    // given to record is the size before the append, which is the place the new record will take.
    auto push = [&](char32_t c, float x, float y, float z, float factor, float alpha) {
        out.push_back(record(place(R, scale * factor, x, y, z), alpha, out.size()));
        drawn_.push_back(c);
    };
    for (std::size_t l = 0; l < visit; ++l) {
        const bool in_new = l < n_new;
        char32_t c = 0;
        // The new character decides the advance where there is one. Past the end of the text the
        // slot's outgoing character comes first, since previous_text_ may already be the shorter
        // text while the fade is still running.
        if (in_new)
            c = text[l];
        else if (l < slots_.size() && slots_[l].outgoing)
            c = *slots_[l].outgoing;
        else if (l < n_prev)
            c = prev[l];
        else
            continue;
        const auto adv = advance_of(c);
        if (!adv) continue;
        const float x = x0 + pen * scale;
        if (tr.enabled && l < slots_.size() && slots_[l].outgoing) {
            const char32_t c_out = *slots_[l].outgoing;
            // Progress is clamped to 0..1, and a duration of zero or less counts as finished,
            // which also avoids the division. With a start of 1.0, a duration of 0.3 and a time of
            // 1.1, t is 0.333, and the cubic curve gives e = 0.704 and d = 0.296.
            const float t = tr.duration > 0.0f ? std::clamp((time - slots_[l].start) / tr.duration, 0.0f, 1.0f) : 1.0f;
            const float e = ease(tr.easing, t, 1), d = 1.0f - e;
            float in_y = 0, in_z = 0, in_f = 1, out_y = 0, out_z = 0, out_f = 1, out_alpha = d;
            // Style 0 slides both characters upwards by one scale, style 1 shrinks the old one
            // while the new one pops up, and style 5 moves them slightly in height and depth.
            // Other values leave the offsets at zero, which gives a plain cross-fade.
            switch (tr.style) {
                case 0:
                    in_y = (e - 1.0f) * scale;
                    out_y = e * scale;
                    break;
                case 1: {
                    // The incoming size rises to 1.2 at e = 0.6 and settles back to 1 at e = 1; at
                    // e = 0.3 it is 0.6. The floor of 0.01 below keeps the matrix from collapsing
                    // to zero scale, for which the vertex shader could not normalise a normal.
                    const float pop = e < 0.6f ? 1.2f * e / 0.6f : 1.2f - 0.2f * (e - 0.6f) / 0.4f;
                    in_f = std::max(pop, 0.01f);
                    // An elastic overshoot makes d negative, hence the lower bounds on size and
                    // alpha.
                    out_f = std::max(d, 0.0f);
                    out_alpha = std::clamp(d, 0.0f, 1.0f);
                    break;
                }
                case 5:
                    in_y = 0.045f * scale * d, in_z = 0.08f * scale * d, in_f = 1.0f + 0.032f * d;
                    out_y = -0.045f * scale * e, out_z = -0.08f * scale * e, out_f = 1.0f - 0.018f * e;
                    break;
                default: break;
            }
            // The old character goes first, so a changing slot takes two draw indices and shifts
            // those after it. It is left out once nearly faded, when an overshoot makes d
            // negative, or when it has no mesh, as may be the case for the space that stands in
            // for an empty position.
            if (d > 0.01f && advance_of(c_out)) push(c_out, x, base_y + out_y, out_z, out_f, out_alpha);
            if (in_new) push(c, x, base_y + in_y, in_z, in_f, e);
            // The slot is released after the final frame has been drawn. Every easing gives 1 at t
            // = 1 and every style then has zero offset and full size for the new character, so the
            // switch to the plain branch on the next frame shows no jump.
            if (t >= 1.0f) slots_[l].outgoing.reset();
        } else if (in_new) {
            push(c, x, base_y, 0.0f, 1.0f, 1.0f);
        }
        // The pen moves once per slot, even when two records were drawn there, because the old and
        // new characters share one position.
        pen += *adv;
    }
    return out;
}

// The fixed scale and a total of 1 replace the values of an earlier line, so the accessors
// describe the shape. drawn_ stays empty, as no character belongs to the record.
std::vector<GlyphInstance> TextLayout::layout_single(const Mat3& R) {
    drawn_.clear();
    scale_ = 1.4f, total_ = 1.0f, layout_known_ = true;
    return {record(place(R, 1.4f, 0, 0, 0), 1.0f, 0)};
}

// Centre positions are in em and scaled by 1.4; half the line's width, 0.7 * total_advance, is
// taken off x. mid_y comes in already scaled and is subtracted as it is. With a total of 2, a cube
// at pen 0 and q[0] = 0 lands at x = -1.4, and one at pen 1 lands at 0. The list pointers must not
// be null.
std::vector<GlyphInstance> TextLayout::layout_voxels(
    const std::vector<std::pair<float, const std::vector<std::array<float, 3>>*>>& cubes, float total_advance, float mid_y,
    const Mat3& R) {
    drawn_.clear();
    scale_ = 1.4f, total_ = 1.0f, layout_known_ = true;
    std::vector<GlyphInstance> out;
    float pen = 0.0f;
    for (const auto& [advance, centres] : cubes) {
        for (const auto& q : *centres)
            out.push_back(record(place(R, 1.4f, 1.4f * (pen + q[0]) - 0.7f * total_advance, 1.4f * q[1] - mid_y, 1.4f * q[2]),
                                 1.0f, out.size()));
        // The pen moves on even when a character has no cubes, so an empty list still leaves its
        // gap.
        pen += advance;
    }
    return out;
}

// Takes over both values as the comparison base of the next frame. The records must keep the order
// the layout returned, since record pairs matrices by index, and the text should be the one just
// laid out; an older text would make the next layout_line see changes that have already been
// shown.
void TextLayout::finish_frame(std::vector<GlyphInstance> records, std::vector<char32_t> text) {
    previous_records_ = std::move(records);
    previous_text_ = std::move(text);
}

}  // namespace kelvo::liquid_text
