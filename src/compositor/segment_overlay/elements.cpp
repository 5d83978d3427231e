#include "compositor/segment_overlay/elements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compositor/drawing/ink_extent.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/segment_overlay/components/progress.h"
#include "compositor/segment_overlay/components/theme_dispatch.h"
#include "compositor/segment_overlay/easing.h"
#include "compositor/segment_overlay/theme_presets.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing {

namespace so = segment_overlay;
using so::apply_easing;
using so::state::Active;
using so::state::Entering;

const so::SegmentOverlayTheme& segment_draw_theme(const so::state::SegmentOverlayState& state, std::uint8_t theme_choice) {
    if (theme_choice < kStateThemeChoice) return so::theme_preset(static_cast<so::ThemeType>(theme_choice));
    return state.theme;
}

std::optional<BannerAnimation> banner_animation(const so::state::SegmentOverlayEntry& entry, const so::BannerConfig& b,
                                                double t) {
    if (const auto* entering = std::get_if<Entering>(&entry.phase)) {
        const float s = b.duration_in > 0.0f ? clamp_to(to_f32(t - entering->at) / b.duration_in, 0.0f, 1.0f) : 1.0f;
        const float v = apply_easing(b.easing_in, s);
        return BannerAnimation{v, std::fmin(2.0f * v, 1.0f)};
    }
    if (const auto* active = std::get_if<Active>(&entry.phase)) {
        const float d = to_f32(t - active->since);
        // An exit of no length (or not a number) is over at once.
        if (!(b.duration_out > 0.0f) || !(d < b.duration_out)) return std::nullopt;
        const float v = apply_easing(b.easing_out, d / b.duration_out);
        return BannerAnimation{1.0f - v, 1.0f - v / 2.0f};
    }
    return std::nullopt;
}

std::optional<ResultCardAnimation> result_animation(const so::ResultConfig& r, float e) {
    if (e < r.duration_in) {
        const float v = apply_easing(r.easing_in, e / r.duration_in);
        return ResultCardAnimation{0.8f + 0.2f * v, v};
    }
    if (e < r.duration_in + r.duration_hold) return ResultCardAnimation{1.0f, 1.0f};
    if (e < r.duration_in + r.duration_hold + r.duration_out)
        return ResultCardAnimation{1.0f,
                                   1.0f - apply_easing(r.easing_out, (e - r.duration_in - r.duration_hold) / r.duration_out)};
    return std::nullopt;  // over, or a time that is not a number
}

namespace {

// Both casings and the smoothing of the ink's edge come on top of the probe's boxes.
float card_gap() { return std::fmax(legible_px(8.0f), 6.0f); }

// Whether `b` comes nearer `o` than `gap`, overlapping or not.
bool meets(const RectF& b, const RectF& o, float gap) {
    return b.x < o.x + o.w + gap && o.x < b.x + b.w + gap && b.y < o.y + o.h + gap && o.y < b.y + b.h + gap;
}

// On a narrow square file the cards grown for their texts keep their laid-out width: grown whole
// they stood as wide as on a 720 px file in a frame a quarter narrower. They grow in height only as
// far as their raised texts need to keep apart, found to
// within a hundredth, for each of the `count` entries it shows (`draw` draws one in a rectangle);
// each drawing thread keeps its last few answers, each while `key`, what the card is drawn from,
// stays the same.
template <class Key, class Draw>
RectF card_layout(const DrawTarget& frame, const RectF& rect, float least_size, const Font& font, const Key& key,
                  std::size_t count, const Draw& draw) {
    const RectF grown = legible_layout(frame, rect, least_size, font);
    if (!on_narrow_square_file(frame) || !(grown.h > rect.h)) return grown;
    struct Kept {
        Key key;
        RectF rect;
        SizeF size;
        float least = 0.0f;
        RectF card;
    };
    thread_local std::array<std::optional<Kept>, 4> kept;
    thread_local std::size_t next = 0;
    const SizeF size = frame.size();
    const float least = readable_size(least_size, font);
    for (const auto& k : kept)
        if (k && k->key == key && k->rect == rect && k->size.w == size.w && k->size.h == size.h && k->least == least)
            return k->card;
    const float most = grown.h / rect.h;
    const auto at = [&](float g) {
        const RectF tall = grown_within(frame, rect, g);
        return RectF{rect.x, tall.y, rect.w, tall.h};
    };
    const auto apart = [&](float g) {
        const RectF card = at(g);
        for (std::size_t i = 0; i < count; ++i)
            if (!texts_apart(size, card, [&](DrawTarget& t) { draw(t, card, i); })) return false;
        return true;
    };
    float lo = 1.0f, hi = most;
    if (apart(lo)) hi = lo;
    for (int halving = 0; halving < 8 && hi - lo > 0.01f; ++halving) {
        const float mid = 0.5f * (lo + hi);
        (apart(mid) ? hi : lo) = mid;
    }
    const RectF card = at(hi);
    kept[next] = Kept{key, rect, size, least, card};
    next = (next + 1) % kept.size();
    return card;
}

int reach_of(const RectF& b) { return static_cast<int>(std::fmin(std::fmax(b.w, b.h), 400.0f)); }

// Whether each element that gives way to a progress card (laid out at `rect`, drawn at `box`)
// still finds a place, clear of the others and of the card moved by `step` (as it draws there,
// its box included); with `squeezed`, as it finds one in a column too full for a whole gap.
bool leaves_room(const RectF& rect, const RectF& box, PointF step, std::span<const RectF> keep_clear,
                 std::span<const RectF> giving_way, const RectF& room, float gap, bool squeezed) {
    std::vector<RectF> around{keep_clear.begin(), keep_clear.end()};
    around.push_back(united(rect, {box.x + step.x, box.y + step.y, box.w, box.h}));
    return std::all_of(giving_way.begin(), giving_way.end(), [&](const RectF& g) {
        return (squeezed ? squeezed_giving_way_step(g, around, room, gap) : giving_way_step(g, around, room, gap)).has_value();
    });
}

// Where a progress card steps to first: the nearest place clear of `keep_clear`, when the
// elements that give way to it still find room there.
std::optional<PointF> card_step(const RectF& rect, const RectF& box, std::span<const RectF> keep_clear,
                                std::span<const RectF> giving_way, const RectF& room, float gap, bool squeezed) {
    const auto first = clear_step(box, keep_clear, room, gap, reach_of(box));
    if (first && leaves_room(rect, box, *first, keep_clear, giving_way, room, gap, squeezed)) return first;
    return std::nullopt;
}

// Whether what gives way to the cards on this frame may close up to half a gap where the column
// holds no more: on a wide file, the one the banner rises for.
bool column_squeezes(const DrawTarget& frame) {
    const RectF room = layout_room(frame);
    return room.w > room.h;
}

// The nearest step that moves a progress card's `box` clear of `keep_clear` by half a gap, where
// what gives way to it still finds room, closing up as well if it must: its place in a column too
// full for whole gaps.
std::optional<PointF> closed_up_step(const RectF& rect, const RectF& box, std::span<const RectF> keep_clear,
                                     std::span<const RectF> giving_way, const RectF& room, float gap) {
    const auto near = clear_step(box, keep_clear, room, 0.5f * gap, reach_of(box));
    if (near && leaves_room(rect, box, *near, keep_clear, giving_way, room, gap, true)) return near;
    return std::nullopt;
}

// Where a progress card steps to: its first step (card_step); else the nearest place clear of what
// gives way to it as well; else, with `closes_up`, its closed-up step. None where none is.
std::optional<PointF> card_place(const RectF& rect, const RectF& box, std::span<const RectF> keep_clear,
                                 std::span<const RectF> giving_way, const RectF& room, float gap, bool squeezed,
                                 bool closes_up) {
    if (const auto first = card_step(rect, box, keep_clear, giving_way, room, gap, squeezed)) return first;
    std::vector<RectF> every{keep_clear.begin(), keep_clear.end()};
    every.insert(every.end(), giving_way.begin(), giving_way.end());
    if (const auto clear = clear_step(box, every, room, gap, reach_of(box))) return clear;
    if (!closes_up) return std::nullopt;
    return closed_up_step(rect, box, keep_clear, giving_way, room, gap);
}

// What a banner is drawn from, beside its rectangle and the frame: each of these changes its texts
// or their sizes, so an answer found for one banner holds for no other.
struct BannerDrawn {
    so::ThemeType look{};
    so::BannerConfig config;
    so::SegmentColors colours;
    so::state::SegmentOverlayEntry entry;
    bool metric = true;
    Rgba accent;
    Rgba gradient_accent;
    FontKey font;
    bool operator==(const BannerDrawn&) const = default;
};

// What a banner's kept answer was found for: a drawing thread keeps it while these stay the same.
struct BannerKey {
    RectF banner;
    SizeF size;
    BannerDrawn drawn;
    std::vector<RectF> keep_clear;

    bool same(const RectF& b, const SizeF& s, const BannerDrawn& d, std::span<const RectF> k) const {
        return banner == b && size.w == s.w && size.h == s.h && drawn == d &&
               std::equal(k.begin(), k.end(), keep_clear.begin(), keep_clear.end());
    }
};

// The nearest whole-pixel step up or down its column that moves a banner's `box` clear of
// `keep_clear` where each element that gives way to it (`giving_way`, as it stands unmoved) still
// finds a step of its own clear of the banner there, of the banner's neighbours and of the
// progress cards below it (`below`, as they stand); none where no step within `reach` does.
std::optional<PointF> step_leaving_room(const RectF& box, std::span<const RectF> keep_clear, std::span<const RectF> giving_way,
                                        std::span<const CardBelow> below, const RectF& room, float gap, int reach) {
    std::vector<RectF> around{keep_clear.begin(), keep_clear.end()};
    for (const auto& c : below) around.push_back(c.card);
    around.emplace_back();
    for (int d = 0; d <= reach; ++d)
        for (const int dy : {d, -d}) {
            if (d == 0 && dy < 0) continue;
            const RectF moved{box.x, box.y + float(dy), box.w, box.h};
            if (moved.y < room.y || moved.y + moved.h > room.y + room.h) continue;
            if (std::any_of(keep_clear.begin(), keep_clear.end(), [&](const RectF& o) { return meets(moved, o, gap); })) continue;
            around.back() = moved;
            if (std::all_of(giving_way.begin(), giving_way.end(),
                            [&](const RectF& g) { return giving_way_step(g, around, room, gap).has_value(); }))
                return PointF{0.0f, float(dy)};
        }
    return std::nullopt;
}

// Where a banner grown on a small upright or square file stands: moved up or down its column by
// the shortest whole-pixel step that clears the other elements shown, found by drawing it at rest
// on a probe. On a square frame it keeps clear of the elements that give way to it too
// (`giving_way`, as they stand unmoved): its column first, then the nearest clear place however
// far; where there is none, the nearest step along its column that leaves them room to give way
// (a few pixels may be all a square frame lacks); only where there is none either does it take its
// column's step and leave them to give way. A square frame has no room beside the cards for a Time
// in Zones card to stand aside, so it stayed where the banner came to lie on it. Each drawing
// thread keeps its last answer while it and its neighbours keep their places.
template <class DrawBanner>
PointF banner_step(const DrawTarget& frame, const RectF& banner, std::span<const RectF> keep_clear,
                   std::span<const RectF> giving_way, std::span<const CardBelow> below, const BannerDrawn& drawn,
                   const DrawBanner& draw_banner) {
    struct Kept {
        BannerKey key;
        std::vector<RectF> giving_way;
        std::vector<CardBelow> below;
        PointF step;
    };
    thread_local std::optional<Kept> kept;
    const auto size = frame.size();
    if (kept && kept->key.same(banner, size, drawn, keep_clear) &&
        std::equal(giving_way.begin(), giving_way.end(), kept->giving_way.begin(), kept->giving_way.end()) &&
        std::equal(below.begin(), below.end(), kept->below.begin(), kept->below.end()))
        return kept->step;
    InkExtent ink(size);
    draw_banner(ink);
    PointF step;
    if (const auto& box = ink.box()) {
        const float gap = card_gap();
        const RectF room = layout_room(frame);
        const int reach = reach_of(*box);
        const bool square = std::fabs(room.w - room.h) < 0.5f;
        std::optional<PointF> clear;
        if (square && !giving_way.empty()) {
            std::vector<RectF> every{keep_clear.begin(), keep_clear.end()};
            every.insert(every.end(), giving_way.begin(), giving_way.end());
            clear = clear_step(*box, every, room, gap, reach, true);
            if (!clear) clear = clear_step(*box, every, room, gap, static_cast<int>(std::fmax(room.w, room.h)));
            if (!clear) clear = step_leaving_room(*box, keep_clear, giving_way, below, room, gap, static_cast<int>(room.h));
        }
        if (!clear) clear = clear_step(*box, keep_clear, room, gap, reach, true);
        // No place near: up or down its column however far, rather than stay on its neighbours.
        if (!clear) clear = clear_step(*box, keep_clear, room, gap, static_cast<int>(room.h), true);
        step = clear.value_or(PointF{});
        // A square frame's column may hold the cards below it a few pixels short of room: it steps
        // on along its column, away from them and clear of its neighbours by half a gap, the fewest
        // pixels (half a gap at most) at which every card closes up to a place that leaves what
        // gives way to it room.
        if (square && !below.empty() && column_closes_up(frame)) {
            const auto around = [&](const RectF& at) {
                std::vector<RectF> out{keep_clear.begin(), keep_clear.end()};
                out.push_back(at);
                return out;
            };
            const RectF at{box->x + step.x, box->y + step.y, box->w, box->h};
            const auto closed_up_at = [&](const RectF& b) {
                const auto near = around(b);
                return std::all_of(below.begin(), below.end(), [&](const CardBelow& c) {
                    return closed_up_step(c.rect, c.card, near, c.giving_way, room, gap).has_value();
                });
            };
            // Where they close up to a place as it stands, they need it no more; nor where one
            // finds a place of its own there with whole gaps (asked last: it is the costly one).
            const auto placed_at = [&](const RectF& b) {
                const auto near = around(b);
                return std::all_of(below.begin(), below.end(), [&](const CardBelow& c) {
                    return card_place(c.rect, c.card, near, c.giving_way, room, gap, false, true).has_value();
                });
            };
            if (!closed_up_at(at)) {
                const float half = 0.5f * gap;
                const auto side = [&](const CardBelow& c) { return c.card.y + 0.5f * c.card.h < at.y + 0.5f * at.h; };
                const bool cards_above = std::any_of(below.begin(), below.end(), side);
                const bool cards_under = !std::all_of(below.begin(), below.end(), side);
                std::vector<int> steps;
                for (int d = 1; d <= static_cast<int>(std::ceil(half)); ++d)
                    for (const int dy : {d, -d}) {
                        if ((dy > 0 && !cards_above) || (dy < 0 && !cards_under)) continue;
                        const RectF moved{at.x, at.y + float(dy), at.w, at.h};
                        if (moved.y < room.y + half || moved.y + moved.h > room.y + room.h - half) continue;
                        if (std::none_of(keep_clear.begin(), keep_clear.end(),
                                         [&](const RectF& o) { return meets(moved, o, half); }))
                            steps.push_back(dy);
                    }
                const auto moved_to = [&](int dy) { return closed_up_at({at.x, at.y + float(dy), at.w, at.h}); };
                // The farthest leaves them the most room: where it does not give them a place, no
                // nearer step does.
                std::optional<int> moved_by;
                if (!steps.empty() && moved_to(steps.back()))
                    moved_by = *std::find_if(steps.begin(), steps.end(), [&](int dy) { return dy == steps.back() || moved_to(dy); });
                if (moved_by && !placed_at(at)) step.y += float(*moved_by);
            }
        }
    }
    kept = Kept{{banner, size, drawn, {keep_clear.begin(), keep_clear.end()}},
                {giving_way.begin(), giving_way.end()},
                {below.begin(), below.end()},
                step};
    return step;
}

// Where a banner grown on a small wide file stands along its row: where it meets the corner
// elements beside it, moved by the shortest whole-pixel step either way, two card gaps at most,
// that clears all of `keep_clear` by a card's gap inside the room; 0 where it meets none, or where
// no such step does (it keeps to the middle rather than wander off it). The gradient ring's
// banner, grown wider than its box, stood against the compass's ring. Found by drawing it at rest
// on a probe; each drawing thread keeps its last answer.
template <class DrawBanner>
float banner_slide(const DrawTarget& frame, const RectF& banner, std::span<const RectF> keep_clear, const BannerDrawn& drawn,
                   const DrawBanner& draw_banner) {
    struct Kept {
        BannerKey key;
        float slide = 0.0f;
    };
    thread_local std::optional<Kept> kept;
    const auto size = frame.size();
    if (kept && kept->key.same(banner, size, drawn, keep_clear)) return kept->slide;
    InkExtent ink(size);
    draw_banner(ink);
    float slide = 0.0f;
    if (const auto& box = ink.box()) {
        const float gap = card_gap();
        const RectF room = layout_room(frame);
        const auto clear_at = [&](float dx) {
            const RectF moved{box->x + dx, box->y, box->w, box->h};
            return std::none_of(keep_clear.begin(), keep_clear.end(), [&](const RectF& o) { return meets(moved, o, gap); });
        };
        if (!clear_at(0.0f)) {
            const int reach = static_cast<int>(std::ceil(2.0f * gap));
            for (int d = 1; d <= reach && slide == 0.0f; ++d)
                for (const int dx : {d, -d}) {
                    if (box->x + float(dx) < room.x || box->x + box->w + float(dx) > room.x + room.w) continue;
                    if (clear_at(float(dx))) {
                        slide = float(dx);
                        break;
                    }
                }
        }
    }
    kept = Kept{{banner, size, drawn, {keep_clear.begin(), keep_clear.end()}}, slide};
    return slide;
}

// How far a banner grown on a small wide file rises: where a progress card below it, stepping
// clear of it, would leave the elements that give way to the card no room, the fewest whole pixels
// at which every card steps clear and leaves them room, the banner's ink kept inside the frame and
// clear of what it was clear of; 0 where they already find room, or where no rise gives it. Found
// by drawing it at rest on a probe; each drawing thread keeps its last answer.
template <class DrawBanner>
float banner_rise(const DrawTarget& frame, const RectF& banner, std::span<const RectF> keep_clear,
                  std::span<const CardBelow> below, const BannerDrawn& drawn, const DrawBanner& draw_banner) {
    struct Kept {
        BannerKey key;
        std::vector<CardBelow> below;
        float rise = 0.0f;
    };
    thread_local std::optional<Kept> kept;
    const auto size = frame.size();
    if (kept && kept->key.same(banner, size, drawn, keep_clear) &&
        std::equal(below.begin(), below.end(), kept->below.begin(), kept->below.end()))
        return kept->rise;
    InkExtent ink(size);
    draw_banner(ink);
    float rise = 0.0f;
    if (const auto& box = ink.box()) {
        const float gap = card_gap();
        const RectF room = layout_room(frame);
        const auto cards_fit = [&](float up, bool squeezed) {
            std::vector<RectF> around{keep_clear.begin(), keep_clear.end()};
            around.push_back({box->x, box->y - up, box->w, box->h});
            return std::all_of(below.begin(), below.end(), [&](const CardBelow& c) {
                return card_step(c.rect, c.card, around, c.giving_way, room, gap, squeezed).has_value();
            });
        };
        const auto stays_clear = [&](float up) {
            const RectF risen{box->x, box->y - up, box->w, box->h};
            return std::none_of(keep_clear.begin(), keep_clear.end(),
                                [&](const RectF& o) { return meets(risen, o, gap) && !meets(*box, o, gap); });
        };
        if (!cards_fit(0.0f, false)) {
            // Its own casing and smoothed edge stay inside the frame: half the gap between two inks.
            const int most = static_cast<int>(std::floor(box->y - room.y - 0.5f * gap));
            int highest = 0;
            for (int up = 1; up <= most && stays_clear(float(up)); ++up) {
                highest = up;
                if (cards_fit(float(up), false)) {
                    rise = float(up);
                    break;
                }
            }
            // No rise leaves a whole gap all down the column: it rises as far as it may, and what
            // gives way closes up where it must, if that holds them.
            if (rise == 0.0f) {
                for (int up = highest; up >= 0; --up) {
                    if (cards_fit(float(up), true)) {
                        rise = float(up);
                        break;
                    }
                }
            }
        }
    }
    kept = Kept{{banner, size, drawn, {keep_clear.begin(), keep_clear.end()}}, {below.begin(), below.end()}, rise};
    return rise;
}

}  // namespace

void draw_segment_banner(DrawTarget& frame, const so::state::SegmentOverlayState& state, const RectF& rect, double t, bool metric,
                         float opacity, std::uint8_t theme_choice, const SegmentDrawStyle& style,
                         std::span<const RectF> keep_clear, std::span<const CardBelow> below,
                         std::span<const RectF> giving_way) {
    if (!state.enabled) return;
    const auto& theme = segment_draw_theme(state, theme_choice);
    // A banner too small for its smallest text, about a ninth of its height, to stay legible grows
    // where it stands.
    const BannerDrawn drawn{theme.theme_type,
                            theme.banner,
                            theme.colors,
                            state.active.empty() ? so::state::SegmentOverlayEntry{} : state.active.front(),
                            metric,
                            style.accent,
                            style.gradient_accent,
                            font_key(style.text_font)};
    RectF banner =
        card_layout(frame, rect, 0.115f * rect.h, style.text_font.value_or(drawing::Font{}), drawn,
                    state.active.empty() ? 0 : 1, [&](DrawTarget& target, const RectF& at, std::size_t) {
                        draw_segment_banner_theme(target, state.active.front(), theme.banner, theme.colors, at, 1.0f, 1.0f,
                                                  metric, theme.theme_type, style.accent, style.gradient_accent, style.text_font);
                    });
    // On an upright or square file under 1080 lines the grown banner is wider than the room its row
    // leaves between the corner elements: it stands below them instead. Its place follows the
    // first segment shown, drawn whole, so it holds through the slide.
    const auto file = file_frame_lines();
    const RectF room = layout_room(frame);
    if (!keep_clear.empty() && file && file->lines > 0.0f && file->lines < 1080.0f && room.w <= room.h && !state.active.empty()) {
        const auto& first = state.active.front();
        const PointF step = banner_step(frame, banner, keep_clear, giving_way, below, drawn, [&](DrawTarget& target) {
                                            draw_segment_banner_theme(target, first, theme.banner, theme.colors, banner, 1.0f, 1.0f,
                                                                      metric, theme.theme_type, style.accent,
                                                                      style.gradient_accent, style.text_font);
                                        });
        banner.x += step.x;
        banner.y += step.y;
    }
    // On a wide one it keeps to its row, a step along it clear of the corner elements beside it,
    if (!keep_clear.empty() && file && file->lines > 0.0f && file->lines < 1080.0f && room.w > room.h && !state.active.empty()) {
        const auto& first = state.active.front();
        banner.x += banner_slide(frame, banner, keep_clear, drawn, [&](DrawTarget& target) {
            draw_segment_banner_theme(target, first, theme.banner, theme.colors, banner, 1.0f, 1.0f, metric, theme.theme_type,
                                      style.accent, style.gradient_accent, style.text_font);
        });
    }
    // and it keeps its place in its column unless the progress card below it, grown as well, finds no
    // step clear of it that leaves room in the column for what gives way to the card (a Time in
    // Zones card under it): then it rises for them, the column being all the room they have.
    if (!below.empty() && file && file->lines > 0.0f && file->lines < 1080.0f && room.w > room.h && !state.active.empty()) {
        const auto& first = state.active.front();
        banner.y -= banner_rise(frame, banner, keep_clear, below, drawn, [&](DrawTarget& target) {
                                    draw_segment_banner_theme(target, first, theme.banner, theme.colors, banner, 1.0f, 1.0f,
                                                              metric, theme.theme_type, style.accent, style.gradient_accent,
                                                              style.text_font);
                                });
    }
    for (const auto& entry : state.active) {
        const auto anim = banner_animation(entry, state.theme.banner, t);
        if (!anim) continue;
        const float m = anim->progress;
        const float alpha = anim->alpha * opacity;
        if (!(alpha > 0.0f) || !(m > 0.0f)) continue;
        draw_segment_banner_theme(frame, entry, theme.banner, theme.colors, banner, m, alpha, metric, theme.theme_type,
                                  style.accent, style.gradient_accent, style.text_font);
    }
}

namespace {

// What a progress card is drawn from, beside its rectangle, the frame and the figures that run
// while a segment is under way: the segments, the look and its settings, the units, colours and
// font.
struct ProgressDrawn {
    so::ThemeType look{};
    so::ProgressConfig config;
    so::SegmentColors colours;
    std::vector<so::state::SegmentOverlayEntry> under_way;
    bool metric = true;
    Rgba accent;
    Rgba gradient_accent;
    FontKey font;
    bool operator==(const ProgressDrawn&) const = default;
};

// Where a progress card grown on a small file stands: moved by the shortest whole-pixel step that
// clears the other elements shown (the banner above it first of all, grown too), found by drawing
// the card at rest on a probe. Each drawing thread keeps its last answer while the card and its
// neighbours keep their places.
template <class DrawCard>
PointF progress_step(const DrawTarget& frame, const RectF& rect, const RectF& card, std::span<const RectF> keep_clear,
                     std::span<const RectF> giving_way, const ProgressDrawn& drawn, const DrawCard& draw_card) {
    struct Kept {
        RectF card;
        SizeF size;
        ProgressDrawn drawn;
        std::vector<RectF> keep_clear, giving_way;
        PointF step;
    };
    thread_local std::optional<Kept> kept;
    const auto size = frame.size();
    const auto same = [](std::span<const RectF> a, const std::vector<RectF>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    };
    if (kept && kept->card == card && kept->size.w == size.w && kept->size.h == size.h && kept->drawn == drawn &&
        same(keep_clear, kept->keep_clear) && same(giving_way, kept->giving_way))
        return kept->step;
    InkExtent ink(size);
    draw_card(ink);
    PointF step;
    if (const auto& box = ink.box()) {
        const float gap = card_gap();
        const RectF room = layout_room(frame);
        step = card_place(rect, *box, keep_clear, giving_way, room, gap, column_squeezes(frame), column_closes_up(frame))
                   .value_or(PointF{});
    }
    kept = Kept{card, size, drawn, {keep_clear.begin(), keep_clear.end()}, {giving_way.begin(), giving_way.end()}, step};
    return step;
}

}  // namespace

void draw_segment_progress(DrawTarget& frame, const so::state::SegmentOverlayState& state, const RectF& rect, double t,
                           std::optional<double> current_distance, bool metric, float opacity, std::uint8_t theme_choice,
                           const SegmentDrawStyle& style, std::span<const RectF> keep_clear,
                           std::span<const RectF> giving_way) {
    if (!state.enabled) return;
    const auto& theme = segment_draw_theme(state, theme_choice);
    if (theme.theme_type == so::ThemeType::RetroPixel) return;
    // A card too small for its texts, about a tenth of its height, to stay legible grows where it
    // stands instead of running name, distance and time together.
    const auto values_at = [&](const so::state::SegmentOverlayEntry& entry, float alpha) {
        const auto [fade, p] = state.progress(entry, t, current_distance);
        so::components::progress::ProgressValues v;
        v.alpha = alpha * fade;
        v.progress = p;
        v.elapsed = std::fmax(to_f32(t - entry.start_time), 0.0f);
        v.metric = metric;
        v.pr_delta = state.delta_vs_pr(entry, t, p);
        const float span = to_f32(entry.end_time - entry.start_time);
        if (entry.kom_time_seconds && span > 0.0f)
            v.kom_delta = v.elapsed - clamp_to(v.elapsed / span, 0.0f, 1.0f) * *entry.kom_time_seconds;
        v.ghost = state.ghost_progress(entry, t);
        if (theme.progress.style == so::ProgressStyle::DualBar && v.ghost && entry.pr_time_seconds)
            v.ghost_time = *entry.pr_time_seconds * *v.ghost;
        return v;
    };
    const auto draw_card = [&](DrawTarget& target, const so::state::SegmentOverlayEntry& entry, const RectF& at,
                               const so::components::progress::ProgressValues& v) {
        if (theme.progress.style == so::ProgressStyle::DualBar)
            so::components::progress::draw_dual_bar_progress(target, entry, theme.progress, at, v, style.accent);
        else
            so::components::progress::draw_progress(target, entry, theme.progress, theme.colors, at, v, theme.theme_type,
                                                    style.accent, style.gradient_accent, style.text_font);
    };
    // Its height holds every segment under way.
    std::vector<const so::state::SegmentOverlayEntry*> under_way;
    ProgressDrawn drawn{theme.theme_type, theme.progress,     theme.colors,          {},
                        metric,           style.accent, style.gradient_accent, font_key(style.text_font)};
    for (const auto& entry : state.active)
        if (!entry.completed()) under_way.push_back(&entry), drawn.under_way.push_back(entry);
    RectF card = card_layout(frame, rect, 0.11f * rect.h, style.text_font.value_or(drawing::Font{}), drawn, under_way.size(),
                             [&](DrawTarget& target, const RectF& at, std::size_t i) {
                                 auto rest = values_at(*under_way[i], 1.0f);
                                 rest.alpha = 1.0f;
                                 draw_card(target, *under_way[i], at, rest);
                             });
    // On a file's frame under 1080 lines the card grown for its texts may reach its neighbours,
    // grown as well: it moves clear of them, as a result card does. Its place follows the first
    // segment under way, drawn whole, so it holds while the segment's figures run.
    const auto file = file_frame_lines();
    const float lines = file ? file->lines : 1080.0f;
    if (!keep_clear.empty() && lines > 0.0f && lines < 1080.0f) {
        const auto first = std::find_if(state.active.begin(), state.active.end(), [](const auto& e) { return !e.completed(); });
        if (first != state.active.end()) {
            auto rest = values_at(*first, 1.0f);
            rest.alpha = 1.0f;
            const PointF step = progress_step(frame, rect, card, keep_clear, giving_way, drawn,
                                              [&](DrawTarget& target) { draw_card(target, *first, card, rest); });
            card.x += step.x;
            card.y += step.y;
        }
    }
    for (const auto& entry : state.active) {
        if (entry.completed()) continue;
        const auto v = values_at(entry, opacity);
        if (!(v.alpha > 0.0f)) continue;
        draw_card(frame, entry, card, v);
    }
}

void draw_segment_result(DrawTarget& frame, const so::state::SegmentOverlayState& state, const RectF& rect, double t,
                         float opacity, const CelebrationPlayer* celebration, std::uint8_t theme_choice,
                         const SegmentDrawStyle& style, std::span<const RectF> keep_clear) {
    if (!state.enabled) return;
    const auto& theme = segment_draw_theme(state, theme_choice);
    const auto& r = state.theme.result;
    for (const auto& entry : state.completed) {
        const auto* done = entry.completed();
        if (!done) continue;
        const double since = t - done->finished_at;
        const auto anim = result_animation(r, to_f32(since));
        if (!anim) continue;
        const float scale = anim->scale;
        const float alpha = anim->fade * opacity;
        if (!(alpha > 0.0f)) continue;
        draw_segment_result_theme(frame, entry, done->result, theme.result, theme.colors, rect, scale, alpha, theme.theme_type,
                                  celebration, since, style.accent, style.gradient_accent, style.text_font, keep_clear);
    }
}

}  // namespace corvanta::compositor::drawing
