#include "compositor/segment_overlay/components/theme_dispatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "compositor/drawing/ink_extent.h"
#include "compositor/drawing/layer_cache.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/segment_overlay/components/banner.h"
#include "compositor/segment_overlay/components/celebration.h"
#include "compositor/segment_overlay/components/result.h"

namespace corvanta::compositor::drawing {

FontKey font_key(const std::optional<Font>& font) {
    if (!font) return std::nullopt;
    const auto* generic = std::get_if<GenericFamily>(&font->family);
    const auto* named = std::get_if<std::string_view>(&font->family);
    return std::tuple{font->family.index(), generic ? *generic : GenericFamily{}, named ? std::string(*named) : std::string(),
                      font->weight, font->style};
}

namespace {

// A banner or card stays unchanged for seconds once it has moved in; each drawing thread keeps
// the pixels of its own recent ones.
LayerCache& banner_layers() {
    thread_local LayerCache cache(3);
    return cache;
}

LayerCache& card_layers() {
    thread_local LayerCache cache(3);
    return cache;
}

// Draws nothing; notes whether any text came out cut short with an ellipsis or, at the size it is
// drawn at, reaches past the card's sides or into the room a reader needs inside them.
class ShortOfRoom final : public DrawTarget {
public:
    ShortOfRoom(SizeF size, const RectF& card) : size_(size), card_(card) {}
    [[nodiscard]] SizeF size() const override { return size_; }
    void fill(const Path&, const Rgba&) override {}
    void stroke(const Path&, const Stroke&) override {}
    void fill_text(const TextRun& run) override {
        const float w = readable_width(run);
        const float left = run.h_align == HAlign::Center ? run.position.x - 0.5f * w
                                                         : (run.h_align == HAlign::Right ? run.position.x - w : run.position.x);
        const float room = legible_px(5.0f);
        short_of_room = short_of_room || run.content.ends_with("\u2026") || left < card_.x + room - 0.5f ||
                        left + w > card_.x + card_.w - room + 0.5f;
    }
    void stroke_text_outlines(const TextRun&, const Stroke&) override {}
    void draw_image(const ImageRef&, const RectF&, const ImageOptions&) override {}
    bool short_of_room = false;

private:
    SizeF size_;
    RectF card_;
};

// Draws nothing; notes whether any two different texts, at the size they are drawn at, run into
// each other or past the card's top or bottom: a card drawn shorter than laid out holds its rows
// only down to some height. A text's glow is drawn as copies of it: copies are not counted.
//
// With `marks`, the card's bars and markers (what it fills or strokes inside its plate) count too:
// no text runs into one.
class RowsApart final : public DrawTarget {
public:
    RowsApart(SizeF size, const RectF& card, bool marks = false) : size_(size), card_(card), marks_(marks) {}
    [[nodiscard]] SizeF size() const override { return size_; }
    void fill(const Path& path, const Rgba& colour) override {
        if (!marks_ || !(colour.a > 0.0f)) return;
        InkExtent ink(size_);
        ink.fill(path, colour);
        mark(ink.box());
    }
    void stroke(const Path& path, const Stroke& stroke) override {
        if (!marks_ || !(stroke.colour.a > 0.0f)) return;
        InkExtent ink(size_);
        ink.stroke(path, stroke);
        mark(ink.box());
    }
    void fill_text(const TextRun& run) override {
        const float w = readable_width(run);
        const float h = readable_size(run.size, run.font);
        const float left = run.h_align == HAlign::Center ? run.position.x - 0.5f * w
                                                         : (run.h_align == HAlign::Right ? run.position.x - w : run.position.x);
        const float top = run.v_align == VAlign::Center ? run.position.y - 0.5f * h
                                                        : (run.v_align == VAlign::Bottom ? run.position.y - h : run.position.y);
        const RectF box{left, top, w, h};
        if (box.y < card_.y - 0.5f || box.y + box.h > card_.y + card_.h + 0.5f) apart = false;
        for (const auto& [content, other] : seen_)
            if (content != run.content && box.x < other.x + other.w && other.x < box.x + box.w && box.y < other.y + other.h &&
                other.y < box.y + box.h)
                apart = false;
        // Its ink (its descenders past the box of its size) a reader's gap from a bar.
        const auto ink = readable_ink(run);
        const RectF letters = ink ? *ink : box;
        // Both casings and the smoothing of the ink's edges come on top of the boxes.
        const float gap = std::fmax(0.2f * h, 3.0f);
        const RectF reach{letters.x - gap, letters.y - gap, letters.w + 2.0f * gap, letters.h + 2.0f * gap};
        for (const auto& m : marks_seen_)
            if (meets(reach, m) && !holds(m, letters)) apart = false;
        seen_.emplace_back(run.content, box);
        reaches_.push_back(reach);
        letters_.push_back(letters);
    }
    void stroke_text_outlines(const TextRun&, const Stroke&) override {}
    void draw_image(const ImageRef&, const RectF&, const ImageOptions&) override {}
    bool apart = true;

private:
    static bool meets(const RectF& a, const RectF& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }
    // A box a text stands in whole (a tag's, a chart's behind its label) is its ground, not a mark.
    static bool holds(const RectF& outer, const RectF& inner) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
               inner.y + inner.h <= outer.y + outer.h;
    }
    void mark(const std::optional<RectF>& box) {
        // The plate and its frame hold every text: only what stands inside it counts.
        if (!box || (box->w > 0.8f * card_.w && box->h > 0.8f * card_.h)) return;
        for (std::size_t i = 0; i < reaches_.size(); ++i)
            if (meets(*box, reaches_[i]) && !holds(*box, letters_[i])) apart = false;
        marks_seen_.push_back(*box);
    }

    SizeF size_;
    RectF card_;
    bool marks_ = false;
    std::vector<std::pair<std::string, RectF>> seen_;
    std::vector<RectF> marks_seen_, reaches_, letters_;
};

// What the growth of a result card depends on. A font names its family by a view: the key keeps
// the name itself.
struct GrowthKey {
    segment_overlay::ThemeType type{};
    segment_overlay::ResultConfig config;
    RectF rect;
    RectF room;
    segment_overlay::state::SegmentOverlayEntry entry;
    segment_overlay::state::SegmentResult result;
    FontKey font;
    float least_size = 0.0f;  // the size the thread raises the smallest texts to
    bool operator==(const GrowthKey&) const = default;
};

// The growth at which the card's texts fit, found by drawing it on a probe. Drawing it is costly
// and the answer holds while the card does, so each drawing thread keeps its last one. The card
// never grows past the frame: texts that do not fit even then are cut as on any card.
template <class DrawCard>
float card_growth(const DrawTarget& frame, const RectF& rect, segment_overlay::ThemeType type,
                  const segment_overlay::ResultConfig& config, const segment_overlay::state::SegmentOverlayEntry& entry,
                  const segment_overlay::state::SegmentResult& result, const std::optional<Font>& text_font,
                  const DrawCard& draw_card) {
    struct Kept {
        GrowthKey key;
        float grow = 1.0f;
    };
    // Two: a card on a small file asks also for its growth with the texts raised as at 1080 lines.
    thread_local std::array<std::optional<Kept>, 2> kept_ones;
    thread_local std::size_t older = 0;
    GrowthKey key{type,
                  config,
                  rect,
                  layout_room(frame),
                  entry,
                  result,
                  font_key(text_font),
                  readable_size(0.0f, text_font.value_or(Font{}))};
    for (const auto& k : kept_ones)
        if (k && k->key == key) return k->grow;
    auto& kept = kept_ones[older];
    older = 1 - older;

    const float most = growth_limit(frame, rect);
    float grow = 1.0f;
    for (int step = 0; step < 100; ++step) {
        const auto trial = result_card_rect(grown_within(frame, rect, grow), config, 1.0f);
        ShortOfRoom probe(frame.size(), trial);
        draw_card(probe, trial);
        if (!probe.short_of_room || grow >= most) break;
        grow = std::fmin(grow * 1.02f, most);
    }
    kept = Kept{std::move(key), grow};
    return grow;
}

// Where a card stands among the other elements shown: grown by `grow` where it is laid out, drawn
// `squash` times as tall about its middle or, `wide`, as one wide row (cyberpunk), then moved by
// (dx, dy).
struct ClearPlace {
    float grow = 1.0f;
    float dx = 0.0f, dy = 0.0f;
    float squash = 1.0f;
    bool found = true;  // false where it stands where laid out, on what it keeps clear of
    bool wide = false;
};

// The shortest a card is drawn to find a clear place: its big time stays big.
constexpr float kLeastSquash = 0.6f;

RectF squashed(const RectF& card, float squash) {
    if (!(squash < 1.0f)) return card;
    return {card.x, card.y + 0.5f * (1.0f - squash) * card.h, card.w, squash * card.h};
}

// The rectangle a card laid out in `card` is drawn in at its place.
RectF placed(const RectF& card, const ClearPlace& place) {
    if (place.wide) return segment_overlay::components::result::cyberpunk::wide_card(card);
    return squashed(card, place.squash);
}

// The growth, from `least` up to `most`, at which a card stays clear of the other elements shown
// around it (`keep_clear`, with a reader's gap about each), found by drawing it on a probe; where
// even `least` reaches one, the card at `least` moved by the shortest step that clears them all
// inside the layout room, if one within half its size does. On a square frame, which has no room
// beside the other elements, where there is none it is drawn shorter, its rows closer, as far as
// they stay apart, at the tallest height that finds a clear place; a cyberpunk card, whose three
// stat columns set a width few free areas of the frame hold, is drawn instead as one wide row where
// a band across the frame holds it, and where none does, shorter at that width. Each drawing
// thread keeps its last answer, as card_growth does. `draw_card` draws the card in a rectangle, as
// one wide row when told, and with the squash the rectangle was drawn shorter by.
template <class DrawCard>
ClearPlace clear_place(const DrawTarget& frame, const RectF& rect, const segment_overlay::ResultConfig& config, GrowthKey key,
                       float least, float most, std::span<const RectF> keep_clear, const DrawCard& draw_card) {
    struct Kept {
        GrowthKey key;
        float least = 1.0f, most = 1.0f;
        std::vector<RectF> keep_clear;
        ClearPlace place;
    };
    thread_local std::optional<Kept> kept;
    if (kept && kept->key == key && kept->least == least && kept->most == most &&
        std::equal(keep_clear.begin(), keep_clear.end(), kept->keep_clear.begin(), kept->keep_clear.end()))
        return kept->place;
    // Both casings and the smoothing of the ink's edge come on top of the probe's boxes.
    const float gap = std::fmax(legible_px(8.0f), 6.0f);
    const auto box_at = [&](float grow, float squash = 1.0f, bool wide = false) {
        InkExtent ink(frame.size());
        ClearPlace at{grow};
        at.squash = squash;
        at.wide = wide;
        draw_card(ink, placed(result_card_rect(grown_within(frame, rect, grow), config, 1.0f), at), wide, squash);
        return ink.box();
    };
    const auto clear = [&](const RectF& b) {
        return std::none_of(keep_clear.begin(), keep_clear.end(), [&](const RectF& o) {
            return b.x < o.x + o.w + gap && o.x < b.x + b.w + gap && b.y < o.y + o.h + gap && o.y < b.y + b.h + gap;
        });
    };
    const auto clear_at = [&](float grow) {
        const auto b = box_at(grow);
        return !b || clear(*b);
    };
    ClearPlace place{least};
    if (most > least && clear_at(most)) {
        place.grow = most;
    } else if (clear_at(least)) {
        float lo = least, hi = most;
        for (int step = 0; step < 12 && hi - lo > 0.005f; ++step) {
            const float mid = 0.5f * (lo + hi);
            (clear_at(mid) ? lo : hi) = mid;
        }
        place.grow = lo;
    } else if (const auto b = box_at(least)) {
        // The nearest clear place, however far: a Time in Zones card that gave way to the segment
        // column on a small file may stand where the card was laid out.
        const RectF room = layout_room(frame);
        place.found = false;
        if (const auto step = clear_step(*b, keep_clear, room, gap, 400)) {
            place.found = true;
            place.dx = step->x;
            place.dy = step->y;
        } else if (std::fabs(room.w - room.h) < 0.5f) {
            // A cyberpunk card stands as one wide row where a band holds it, its rows as laid out;
            // only where none does is it drawn shorter at its width.
            if (key.type == segment_overlay::ThemeType::Cyberpunk)
                if (const auto wb = box_at(least, 1.0f, true))
                    if (const auto step = clear_step(*wb, keep_clear, room, gap, 400)) {
                        place.found = true;
                        place.wide = true;
                        place.dx = step->x;
                        place.dy = step->y;
                    }
            const auto rows_apart = [&](float squash) {
                const auto card = squashed(result_card_rect(grown_within(frame, rect, least), config, 1.0f), squash);
                RowsApart probe(frame.size(), card);
                draw_card(probe, card, false, squash);
                return probe.apart;
            };
            const auto step_at = [&](float squash) -> std::optional<PointF> {
                const auto sb = box_at(least, squash);
                if (!sb) return std::nullopt;
                return clear_step(*sb, keep_clear, room, gap, 400);
            };
            if (!place.found) {
                // A shorter card finds room wherever a taller one does, and holds its rows apart down
                // to some height (its rows raised, above the least it is drawn at): the tallest that
                // finds room, to within a hundredth.
                float lo = kLeastSquash, hi = 1.0f;
                if (!rows_apart(lo)) {
                    float crowded = lo;
                    lo = hi;
                    for (int halving = 0; halving < 6 && lo - crowded > 0.01f; ++halving) {
                        const float mid = 0.5f * (crowded + lo);
                        (rows_apart(mid) ? lo : crowded) = mid;
                    }
                }
                if (lo < hi && step_at(lo)) {
                    for (int halving = 0; halving < 6 && hi - lo > 0.01f; ++halving) {
                        const float mid = 0.5f * (lo + hi);
                        (rows_apart(mid) && step_at(mid) ? lo : hi) = mid;
                    }
                    const auto shorter = step_at(lo);
                    place.found = true;
                    place.squash = lo;
                    place.dx = shorter->x;
                    place.dy = shorter->y;
                }
            }
        }
    }
    kept = Kept{std::move(key), least, most, {keep_clear.begin(), keep_clear.end()}, place};
    return place;
}

}  // namespace

std::optional<PointF> clear_step(const RectF& box, std::span<const RectF> keep_clear, const RectF& room, float gap, int reach,
                                 bool upright) {
    const auto clear = [&](const RectF& b) {
        return std::none_of(keep_clear.begin(), keep_clear.end(), [&](const RectF& o) {
            return b.x < o.x + o.w + gap && o.x < b.x + b.w + gap && b.y < o.y + o.h + gap && o.y < b.y + b.h + gap;
        });
    };
    if (clear(box)) return PointF{0.0f, 0.0f};
    const auto inside = [&](const RectF& r) {
        return r.x >= room.x && r.y >= room.y && r.x + r.w <= room.x + room.w && r.y + r.h <= room.y + room.h;
    };
    for (int ring = 1; ring <= reach; ++ring) {
        std::optional<PointF> best;
        float nearest = INFINITY;
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = upright ? 0 : -ring; dx <= (upright ? 0 : ring); ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
                const RectF moved{box.x + float(dx), box.y + float(dy), box.w, box.h};
                const float far = float(dx * dx + dy * dy);
                if (far < nearest && inside(moved) && clear(moved)) {
                    nearest = far;
                    best = PointF{float(dx), float(dy)};
                }
            }
        if (best) return best;
    }
    return std::nullopt;
}

std::optional<PointF> giving_way_step(const RectF& box, std::span<const RectF> keep_clear, const RectF& room, float gap) {
    const int reach = static_cast<int>(std::fmin(std::fmax(box.w, box.h), 400.0f));
    if (const auto step = clear_step(box, keep_clear, room, gap, reach, true)) return step;
    if (const auto step = clear_step(box, keep_clear, room, gap, reach)) return step;
    // No place near: up or down its column however far, rather than stay on what it gives way to.
    return clear_step(box, keep_clear, room, gap, static_cast<int>(room.h), true);
}

std::optional<PointF> squeezed_giving_way_step(const RectF& box, std::span<const RectF> keep_clear, const RectF& room,
                                               float gap) {
    if (const auto step = giving_way_step(box, keep_clear, room, gap)) return step;
    return giving_way_step(box, keep_clear, room, 0.5f * gap);
}

bool column_closes_up(const DrawTarget& frame) {
    const RectF room = layout_room(frame);
    return std::fabs(room.w - room.h) < 0.5f && raised_past_proportion(frame);
}

bool texts_apart(SizeF size, const RectF& card, const std::function<void(DrawTarget&)>& draw) {
    RowsApart probe(size, card, true);
    draw(probe);
    return probe.apart;
}

BannerPlacement banner_placement(const RectF& rect, float progress, segment_overlay::SlideDirection slide_from) {
    float dy = 0.0f;
    if (slide_from == segment_overlay::SlideDirection::Top) dy = -(1.0f - progress) * rect.h;
    if (slide_from == segment_overlay::SlideDirection::Bottom) dy = (1.0f - progress) * rect.h;
    return {{rect.x, rect.y + dy, rect.w, rect.h}, {rect.x + 0.02f * rect.w, rect.y + dy, 0.96f * rect.w, rect.h}};
}

RectF result_card_rect(const RectF& rect, const segment_overlay::ResultConfig& config, float scale) {
    const float w = config.width_fraction * rect.w * scale;
    const float h = config.height_fraction * rect.h * scale;
    return {rect.x + (rect.w - w) / 2.0f, rect.y + (rect.h - h) / 2.0f, w, h};
}

void draw_segment_banner_theme(DrawTarget& frame, const segment_overlay::state::SegmentOverlayEntry& segment,
                               const segment_overlay::BannerConfig& banner, const segment_overlay::SegmentColors& colours,
                               const RectF& rect, float progress, float alpha, bool metric, segment_overlay::ThemeType type,
                               const Rgba& accent, const Rgba& gradient_accent, const std::optional<Font>& text_font) {
    namespace looks = segment_overlay::components::banner;
    if (!(progress > 0.0f) || !(alpha > 0.0f)) return;
    // The slide moves the banner at rest by whole pixels, so the cache keeps it once for the move.
    const auto rest = banner_placement(rect, 1.0f, banner.slide_from);
    const float slide = banner_placement(rect, progress, banner.slide_from).banner.y - rest.banner.y;
    banner_layers().draw_moved(frame, slide, [&](DrawTarget& target, float dy) {
        const RectF b{rest.banner.x, rest.banner.y + dy, rest.banner.w, rest.banner.h};
        const RectF c{rest.content.x, rest.content.y + dy, rest.content.w, rest.content.h};
        switch (type) {
            case segment_overlay::ThemeType::Gradient: {
                const auto palette = AccentPalette::from_accent(gradient_accent);
                looks::gradient::draw_gradient_banner_background(target, b, alpha, palette);
                looks::gradient::draw_gradient_banner(target, segment, banner, c.x, c.y, c.w, c.h, alpha, metric, palette);
                return;
            }
            case segment_overlay::ThemeType::Modern:
            case segment_overlay::ThemeType::Minimal:
            case segment_overlay::ThemeType::RetroPixel:
                looks::modern::draw_modern_banner_background(target, b, alpha);
                looks::modern::draw_modern_banner(target, segment, banner, c.x, c.y, c.w, c.h, alpha, metric, accent);
                return;
            case segment_overlay::ThemeType::Cyberpunk:
                looks::cyberpunk::draw_cyberpunk_banner_backdrop(target, b, alpha);
                looks::cyberpunk::draw_cyberpunk_banner(target, segment, banner, c.x, c.y, c.w, c.h, alpha, metric, text_font);
                return;
            case segment_overlay::ThemeType::LED:
                looks::led::draw_led_banner_background(target, b, colours, alpha);
                looks::led::draw_led_banner(target, segment, banner, colours, c.x, c.y, c.w, c.h, alpha, metric);
                return;
        }
    });
}

// The card in the theme's look; the celebration is drawn after it.
void draw_segment_result_theme(DrawTarget& frame, const segment_overlay::state::SegmentOverlayEntry& segment,
                               const segment_overlay::state::SegmentResult& result, const segment_overlay::ResultConfig& config,
                               const segment_overlay::SegmentColors& colours, const RectF& rect, float scale, float alpha,
                               segment_overlay::ThemeType type, const CelebrationPlayer* celebration, double since_finish,
                               const Rgba& accent, const Rgba& gradient_accent, const std::optional<Font>& text_font,
                               std::span<const RectF> keep_clear) {
    namespace looks = segment_overlay::components::result;
    if (!(alpha > 0.0f)) return;
    const auto draw_card = [&](DrawTarget& target, const segment_overlay::state::SegmentOverlayEntry& entry, const RectF& card,
                               float opacity, bool wide = false, float squash = 1.0f) {
        switch (type) {
            case segment_overlay::ThemeType::Gradient:
                looks::draw_gradient_result(target, entry, result, config, card, opacity,
                                            AccentPalette::from_accent(gradient_accent), text_font);
                return;
            case segment_overlay::ThemeType::Cyberpunk:
                looks::cyberpunk::draw_cyberpunk_result(target, entry, result, card, opacity, text_font, wide, squash);
                return;
            case segment_overlay::ThemeType::LED:
                looks::draw_led_result(target, entry, result, config, card, opacity, text_font);
                return;
            case segment_overlay::ThemeType::Modern:
            case segment_overlay::ThemeType::Minimal:
            case segment_overlay::ThemeType::RetroPixel:
                looks::draw_modern_result(target, entry, result, config, card, opacity, accent, text_font);
                return;
        }
    };
    // A card whose texts are drawn larger to stay legible may no longer hold its headline, ribbon
    // and figures across its width, and would cut them short: it grows where it stands until they
    // fit. Only the segment's name, which may be of any length, is still cut to the card.
    auto fixed_texts = segment;
    fixed_texts.name = "N";
    float grow = card_growth(frame, rect, type, config, fixed_texts, result, text_font,
                             [&](DrawTarget& target, const RectF& card) { draw_card(target, fixed_texts, card, 1.0f); });
    // On a file's frame under 1080 lines a card keeps the size it has at 1080 lines, as far as the
    // frame holds it and it stays clear of the elements shown around it: halved with a 540-line
    // frame, its headline, name, "vs PR" and ribbon stood 5 px tall. A window showing a larger
    // file scaled shows the card in proportion, as the file has it.
    const RectF room = layout_room(frame);
    const auto file = file_frame_lines();
    const float lines = file ? file->lines : 1080.0f;
    ClearPlace place{grow};
    if (lines > 0.0f && lines < 1080.0f) {
        // Its growth at 1080 lines: where its texts fit raised in proportion to the frame, as there.
        float at_1080 = 1.0f;
        InkExtent unused(frame.size());
        draw_legibly(unused, laid_out_legibility(room, 1.0f), [&](DrawTarget&) {
            at_1080 = card_growth(frame, rect, type, config, fixed_texts, result, text_font,
                                  [&](DrawTarget& target, const RectF& card) { draw_card(target, fixed_texts, card, 1.0f); });
        });
        const float most = std::fmax(std::fmin(at_1080 * 1080.0f / lines, growth_limit(frame, rect)), grow);
        GrowthKey key{type,    config, rect, room, fixed_texts, result, font_key(text_font),
                      readable_size(0.0f, text_font.value_or(Font{}))};
        place = clear_place(frame, rect, config, std::move(key), grow, most, keep_clear,
                            [&](DrawTarget& target, const RectF& card, bool wide, float squash) {
                                draw_card(target, fixed_texts, card, 1.0f, wide, squash);
                            });
        grow = place.grow;
        // A narrow file's frame full of other elements may hold no place for the card with its
        // texts raised: it stands as the frame in proportion has it, smaller, where that finds one.
        if (!place.found && on_narrow_file() && raised_past_proportion(frame)) {
            draw_in_proportion(frame, [&](DrawTarget& target) {
                draw_segment_result_theme(target, segment, result, config, colours, rect, scale, alpha, type, celebration,
                                          since_finish, accent, gradient_accent, text_font, keep_clear);
            });
            return;
        }
    }
    auto card = placed(result_card_rect(grow > 1.0f ? grown_within(frame, rect, grow) : rect, config, scale), place);
    card.x += place.dx;
    card.y += place.dy;
    card_layers().draw(frame, [&](DrawTarget& target) { draw_card(target, segment, card, alpha, place.wide, place.squash); });
    segment_overlay::components::result::celebration::draw_celebration(frame, result, card, alpha, celebration, since_finish);
}

}  // namespace corvanta::compositor::drawing
