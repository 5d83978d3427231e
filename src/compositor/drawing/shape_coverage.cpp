#include "compositor/drawing/shape_coverage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cairo.h>

#include "compositor/drawing/draw_ops.h"
#include "compositor/drawing/pixel_blend.h"
#include "compositor/drawing/text/font_internal.h"
#include "compositor/drawing/text/text_layout.h"
#include "core/c_handle.h"

namespace corvanta::compositor::drawing {

namespace {

// A shape of colour `c` covering `coverage` of a pixel `d`, as pixman composites it (glyphs, and
// see-through paths over ink); opaque paths blend as Cairo fills spans (span_lerp).
inline std::uint32_t over(std::uint32_t d, std::uint32_t c, std::uint32_t coverage) {
    const std::uint32_t s = times_coverage(c, coverage, 0x80);
    return s + times_coverage(d, 255 - (s >> 24), 0x80);
}

// The blends put_over remembers for a coverage.
constexpr unsigned kMemoBits = 12;
constexpr std::size_t kMemo = std::size_t{1} << kMemoBits;

// Pixels inside the scratch's ink bounds made transparent again: then all of them are.
void make_transparent(CairoFrame& scratch) {
    const PixelBox b = scratch.ink_bounds();
    const PixelView px = scratch.pixels();
    for (std::uint32_t y = b.y0; y < b.y1; ++y)
        std::memset(px.data + std::size_t{y} * px.stride + std::size_t{b.x0} * 4, 0, std::size_t{b.x1 - b.x0} * 4);
    scratch.mark_transparent();
}

// The first pixel from x on (before `end`) that is not transparent.
std::uint32_t skip_transparent(const std::uint32_t* row, std::uint32_t x, std::uint32_t end) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= end; x += 4)
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), zero)) != 0xffff) break;
#endif
    while (x < end && row[x] == 0) ++x;
    return x;
}

// skip_transparent that also sets the transparent pixels it passes to `value`: one pass over them.
std::uint32_t fill_transparent(std::uint32_t* row, std::uint32_t x, std::uint32_t end, std::uint32_t value) {
#if defined(__SSE2__)
    // Wide stretches of nothing under a panel are the common case: 32 pixels a test.
    const __m128i zero = _mm_setzero_si128(), v = _mm_set1_epi32(static_cast<int>(value));
    auto* p = reinterpret_cast<__m128i*>(row + x);
    for (const auto* const last = p + (end - x) / 4; last - p >= 8; p += 8) {
        const __m128i a = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(p), _mm_loadu_si128(p + 1)),
                                       _mm_or_si128(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3)));
        const __m128i b = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(p + 4), _mm_loadu_si128(p + 5)),
                                       _mm_or_si128(_mm_loadu_si128(p + 6), _mm_loadu_si128(p + 7)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(a, b), zero)) != 0xffff) break;
        _mm_storeu_si128(p, v), _mm_storeu_si128(p + 1, v), _mm_storeu_si128(p + 2, v), _mm_storeu_si128(p + 3, v);
        _mm_storeu_si128(p + 4, v), _mm_storeu_si128(p + 5, v), _mm_storeu_si128(p + 6, v), _mm_storeu_si128(p + 7, v);
    }
    x = static_cast<std::uint32_t>(reinterpret_cast<std::uint32_t*>(p) - row);
    for (; x + 4 <= end; x += 4) {
        auto* q = reinterpret_cast<__m128i*>(row + x);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128(q), zero)) != 0xffff) break;
        _mm_storeu_si128(q, v);
    }
#endif
    for (; x < end && row[x] == 0; ++x) row[x] = value;
    return x;
}

// Where, from x on (before `end`), the pixels stop being `value` or the stacks `below`.
std::uint32_t run_end(const std::uint32_t* row, const std::uint32_t* stacks, std::uint32_t x, std::uint32_t end,
                      std::uint32_t value, std::uint32_t below) {
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    const __m128i b = _mm_set1_epi32(static_cast<int>(below));
    for (; x + 4 <= end; x += 4) {
        const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), v),
                                           _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(stacks + x)), b));
        if (_mm_movemask_epi8(same) != 0xffff) break;
    }
#endif
    while (x < end && row[x] == value && stacks[x] == below) ++x;
    return x;
}

// A run (or one glyph of it, `glyph` not negative) painted in opaque white with the given operator
// on the scratch, behind the frame's back; its ink lies in `within`, and in the box returned.
PixelBox paint_run(CairoFrame& scratch, const TextRun& run, cairo_operator_t op, int glyph, const PixelBox& within) {
    using SurfacePtr = CHandle<cairo_surface_t, cairo_surface_destroy>;
    using ContextPtr = CHandle<cairo_t, cairo_destroy>;
    const PixelView px = scratch.pixels();
    SurfacePtr surface(cairo_image_surface_create_for_data(px.data, CAIRO_FORMAT_ARGB32, static_cast<int>(px.width),
                                                           static_cast<int>(px.height), static_cast<int>(px.stride)));
    cairo_surface_set_device_scale(surface.get(), scratch.device_scale(), scratch.device_scale());
    std::optional<RectF> ink;
    {
        ContextPtr cr(cairo_create(surface.get()));
        cairo_set_operator(cr.get(), op);
        cairo_set_source_rgba(cr.get(), 1, 1, 1, 1);
        ink = glyph < 0 ? text::draw_text_run(cr.get(), run, nullptr) : text::draw_text_glyph(cr.get(), run, glyph);
    }
    cairo_surface_finish(surface.get());
    scratch.mark_dirty(within);
    if (!ink) return {};
    PixelBox box = device_box(*ink, 0.0, scratch.device_scale(), px.width, px.height);
    box = {std::max(box.x0, within.x0), std::max(box.y0, within.y0), std::min(box.x1, within.x1), std::min(box.y1, within.y1)};
    return box.empty() ? PixelBox{} : box;
}

// The stack that adds (shape, coverage) to a stack, by an open-addressed table of the stacks made.
class StackTable {
public:
    StackTable() : slots_(1024) {}

    template <typename Make>
    std::uint32_t find(std::uint32_t below, std::uint32_t shape, std::uint32_t coverage, Make make) {
        // Never zero: coverage is at least 1.
        const std::uint64_t key = std::uint64_t{below} << 32 | shape << 8 | coverage;
        for (std::size_t i = hash(key);; i = (i + 1) & (slots_.size() - 1)) {
            auto& slot = slots_[i];
            if (slot.key == key) return slot.value;
            if (slot.key == 0) {
                const std::uint32_t value = make();
                slot = {key, value};
                if (++used_ * 2 > slots_.size()) grow();
                return value;
            }
        }
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t value = 0;
    };
    [[nodiscard]] std::size_t hash(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ull) >> 20) & (slots_.size() - 1);
    }
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const auto& s : old)
            if (s.key != 0) slots_[free_slot(s.key)] = s;
    }
    [[nodiscard]] std::size_t free_slot(std::uint64_t key) const {
        std::size_t i = hash(key);
        while (slots_[i].key != 0) i = (i + 1) & (slots_.size() - 1);
        return i;
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// Constant runs of no shape put nothing: the rows keep only the others.
void drop_empty_runs(PixelRuns& r) {
    std::size_t kept = 0;
    std::uint32_t first = 0;
    for (std::size_t row = 0; row + 1 < r.row_runs.size(); ++row) {
        const std::uint32_t end = r.row_runs[row + 1];
        for (std::uint32_t i = first; i < end; ++i)
            if (!r.runs[i].constant || r.runs[i].value != 0) r.runs[kept++] = r.runs[i];
        first = end;
        r.row_runs[row + 1] = static_cast<std::uint32_t>(kept);
    }
    r.runs.resize(kept);
    r.runs.shrink_to_fit();
}

// One stack over n pixels: where they are transparent its own pixel, which is what blending it
// over nothing gives, written as a fill; elsewhere blended over what lies there.
template <typename Blend>
void put_over_constant(std::uint32_t* dst, std::uint32_t n, std::uint32_t stack, const Blend& blend) {
    const std::uint32_t alone = blend(0, stack);
    for (std::uint32_t k = 0; k < n;) {
        const std::uint32_t ink = fill_transparent(dst, k, n, alone);
        // Runs of one colour under it (a casing's inside) blend once.
        std::uint32_t under = 0, blended = 0;
        for (k = ink; k < n && dst[k] != 0; ++k) {
            if (dst[k] != under) blended = blend(under = dst[k], stack);
            dst[k] = blended;
        }
    }
}

}  // namespace

std::unique_ptr<ShapeCoverage> ShapeCoverage::measure(const std::vector<DrawOp>& ops, CairoFrame& scratch,
                                                      std::size_t max_bytes) {
    if (ops.size() >= (std::size_t{1} << 24)) return nullptr;
    for (const auto& op : ops)
        if (!paint_colour(op)) return nullptr;  // an image has no one colour
    auto sc = std::unique_ptr<ShapeCoverage>(new ShapeCoverage());
    sc->stacks_.push_back({});
    sc->spans_.resize(ops.size());
    sc->painted_.resize(ops.size());
    for (std::size_t i = 0; i < ops.size(); ++i) sc->spans_[i] = !std::holds_alternative<TextOp>(ops[i]);
    // Drawn together in white first: the box of all the shapes' ink.
    PixelView px = scratch.pixels();
    const auto whites = [&] {
        std::vector<DrawOp> w = ops;
        for (auto& op : w) *paint_colour(op) = {1, 1, 1, 1};
        return w;
    }();
    make_transparent(scratch);
    replay(scratch, whites);
    const PixelBox all = scratch.ink_bounds();
    make_transparent(scratch);
    const std::uint32_t bw = all.x1 - all.x0;
    // Each pixel's stack so far, over that box.
    std::vector<std::uint32_t> map(std::size_t{bw} * (all.y1 - all.y0), 0);
    PixelBox ink;
    StackTable table;
    // The scratch's pixels in the box, and clears them.
    const auto take = [&](const PixelBox& b) {
        px = scratch.pixels();
        std::vector<std::uint32_t> out;
        for (std::uint32_t y = b.y0; y < b.y1; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(px.data + std::size_t{y} * px.stride);
            out.insert(out.end(), row + b.x0, row + b.x1);
            std::memset(row + b.x0, 0, std::size_t{b.x1 - b.x0} * sizeof(std::uint32_t));
        }
        scratch.mark_transparent();
        return out;
    };
    // What the scratch holds in the box, in white, becomes one more layer of the shape; then it
    // is cleared.
    const auto add_layer = [&](std::size_t i, const PixelBox& b) {
        px = scratch.pixels();
        const auto shape = static_cast<std::uint32_t>(i);
        PixelBox painted;
        for (std::uint32_t y = b.y0; y < b.y1; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(px.data + std::size_t{y} * px.stride);
            std::uint32_t* stacks = map.data() + std::size_t{y - all.y0} * bw - all.x0;
            std::uint32_t first = b.x1, last = b.x0;
            for (std::uint32_t x = skip_transparent(row, b.x0, b.x1); x < b.x1; x = skip_transparent(row, x, b.x1)) {
                // One look-up for a stretch of one pixel (white: all channels its coverage) over one stack.
                const std::uint32_t value = row[x];
                const std::uint32_t below = stacks[x];
                const std::uint32_t stack = table.find(below, shape, value >> 24, [&] {
                    sc->stacks_.push_back({below, shape, value >> 24});
                    return static_cast<std::uint32_t>(sc->stacks_.size() - 1);
                });
                const std::uint32_t end = run_end(row, stacks, x + 1, b.x1, value, below);
                first = std::min(first, x);
                std::fill(stacks + x, stacks + end, stack);
                x = last = end;
            }
            if (first < last) {
                painted.add({first, y, last, y + 1});
                std::memset(row + b.x0, 0, std::size_t{b.x1 - b.x0} * sizeof(std::uint32_t));
            }
        }
        scratch.mark_transparent();
        if (!painted.empty()) {
            sc->painted_[i] = 1;
            ink.add(painted);
        }
    };
    for (std::size_t i = 0; i < ops.size(); ++i) {
        // The shape's box, from the frame's ink bounds; every other glyph drawing of a run lies in it.
        replay(scratch, whites[i]);
        const PixelBox b = scratch.ink_bounds();
        // Only inside the box of them all, where the stacks are kept (checked at the end).
        if (b.empty() || b.x0 < all.x0 || b.y0 < all.y0 || b.x1 > all.x1 || b.y1 > all.y1) {
            take(b);
            continue;
        }
        const auto* text = std::get_if<TextOp>(&ops[i]);
        if (!text) {
            add_layer(i, b);
        } else {
            // Cairo paints a run glyph by glyph over the last. Where glyphs overlap, one layer of
            // their coverage would blend otherwise: such a run is measured a glyph at a time.
            const auto over = take(b);
            paint_run(scratch, text->run, CAIRO_OPERATOR_ADD, -1, b);
            if (take(b) == over) {
                replay(scratch, whites[i]);
                add_layer(i, b);
            } else {
                const auto layout = text::layout_text(text->run);
                for (int g = 0; layout && g < layout->glyph_count; ++g)
                    add_layer(i, paint_run(scratch, text->run, CAIRO_OPERATOR_OVER, g, b));
            }
        }
        if (sc->stacks_.size() * sizeof(Stack) * 2 > max_bytes) {  // kept, and their pixels
            make_transparent(scratch);
            return nullptr;
        }
    }
    // The measure must give what Cairo paints for these colours: a shape whose ink lay outside its
    // box, or a path of Cairo's the stacks do not follow, shows as a difference.
    make_transparent(scratch);
    replay(scratch, ops);
    sc->blend_stacks(sc->colours_of(ops));
    // Nothing lies outside the frame's ink bounds, which are those of the white drawing.
    const PixelBox drawn = scratch.ink_bounds();
    bool matches = drawn.empty() || (drawn.x0 >= all.x0 && drawn.y0 >= all.y0 && drawn.x1 <= all.x1 && drawn.y1 <= all.y1);
    px = scratch.pixels();
    for (std::uint32_t y = all.y0; y < all.y1 && matches; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(px.data + std::size_t{y} * px.stride);
        const std::uint32_t* stacks = map.data() + std::size_t{y - all.y0} * bw - all.x0;
        for (std::uint32_t x = all.x0; x < all.x1 && matches; ++x) matches = row[x] == sc->pixels_[stacks[x]];
    }
    make_transparent(scratch);
    if (!matches) return nullptr;
    sc->measured_ = sc->colours_;
    if (!ink.empty() && !sc->runs_.split(map.data() + std::size_t{ink.y0 - all.y0} * bw + (ink.x0 - all.x0), bw, ink.x0, ink.y0,
                                         ink.x1 - ink.x0, ink.y1 - ink.y0, max_bytes - std::min(max_bytes, sc->bytes())))
        return nullptr;
    drop_empty_runs(sc->runs_);
    sc->memo_.resize(kMemo);
    sc->literal_pixels_.resize(sc->runs_.literals.size());
    for (std::size_t i = 0; i < sc->literal_pixels_.size(); ++i) sc->literal_pixels_[i] = sc->pixels_[sc->runs_.literals[i]];
    // Over a transparent pixel each gives its own pixel.
    sc->literal_under_.assign(sc->literal_pixels_.size(), 0);
    sc->literal_left_ = sc->literal_pixels_;
    if (sc->bytes() > max_bytes) return nullptr;
    return sc;
}

std::vector<std::uint32_t> ShapeCoverage::colours_of(const std::vector<DrawOp>& ops) const {
    std::vector<std::uint32_t> colours(ops.size());
    for (std::size_t i = 0; i < ops.size(); ++i) colours[i] = cairo_pixel(*paint_colour(ops[i]));
    return colours;
}

void ShapeCoverage::blend_stacks(const std::vector<std::uint32_t>& colours) {
    // Cairo fills a path by its own spans when the colour is opaque.
    std::vector<std::uint8_t> own(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) own[i] = spans_[i] && (colours[i] >> 24) == 255;
    pixels_.resize(stacks_.size());
    covers_.resize(stacks_.size());
    pixels_[0] = 0;
    covers_[0] = 0;
    for (std::size_t n = 1; n < stacks_.size(); ++n) {
        const Stack& s = stacks_[n];
        const std::uint32_t under = pixels_[s.below];
        pixels_[n] = own[s.shape] ? span_lerp(under, colours[s.shape], s.coverage) : over(under, colours[s.shape], s.coverage);
        // A shape in an opaque colour covering the whole pixel leaves nothing of what lies under:
        // both blends then give the colour itself.
        covers_[n] = covers_[s.below] || (s.coverage == 255 && (colours[s.shape] >> 24) == 255);
    }
    colours_ = colours;
}

void ShapeCoverage::put(CairoFrame& frame, const std::vector<DrawOp>& ops, std::int32_t dy) {
    auto colours = colours_of(ops);
    if (pixels_.empty() || colours != colours_) blend_stacks(colours);
    struct Source {
        const std::uint32_t* pixels;
        const std::uint32_t* stacks;
        std::vector<std::uint32_t> stretch_pixels;
        std::uint32_t constant(std::uint32_t stack) const { return pixels[stack]; }
        const std::uint32_t* stretch(std::uint32_t first, std::uint32_t n) {
            if (stretch_pixels.size() < n) stretch_pixels.resize(n);
            for (std::uint32_t k = 0; k < n; ++k) stretch_pixels[k] = pixels[stacks[first + k]];
            return stretch_pixels.data();
        }
    } source{pixels_.data(), runs_.literals.data(), {}};
    if (runs_.width == 0) return;
    const PixelView target = frame.pixels();
    put_runs(target, frame.ink_bounds(), runs_, source, dy);
    frame.mark_dirty(runs_.box_moved(dy, target.height));
}

bool ShapeCoverage::put_over(CairoFrame& frame, const std::vector<DrawOp>& ops, std::uint32_t from_x, std::uint32_t to_x) {
    auto colours = colours_of(ops);
    if (colours != measured_) return false;
    if (pixels_.empty() || colours != colours_) blend_stacks(colours);
    if (runs_.width == 0) return true;
    std::vector<std::uint8_t> own(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) own[i] = spans_[i] && (colours[i] >> 24) == 255;
    std::vector<std::uint32_t> chain;
    // The ink under a drawing is mostly a few colours (a casing's), so the same pixel under the
    // same stack comes back often, frame after frame: the last blends are remembered by both.
    Blended* const memo = memo_.data();
    // A pixel's shapes blended over it from the lowest up, each as Cairo paints that kind of shape.
    // Kept out of line: the remembered answer is the common one.
    const auto blend_up = [&](std::uint32_t d, std::uint32_t stack) __attribute__((noinline)) {
        chain.clear();
        for (std::uint32_t s = stack; s != 0; s = stacks_[s].below) chain.push_back(s);
        std::uint32_t p = d;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Stack& st = stacks_[*it];
            p = own[st.shape] ? span_lerp(p, colours[st.shape], st.coverage) : over(p, colours[st.shape], st.coverage);
        }
        return p;
    };
    const auto blend = [&](std::uint32_t d, std::uint32_t stack) {
        if (d == 0 || covers_[stack]) return pixels_[stack];
        const std::uint64_t key = std::uint64_t{d} << 32 | stack;
        Blended& m = memo[static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ull) >> (64 - kMemoBits))];
        if (m.under != d || m.stack != stack) m = {d, stack, blend_up(d, stack)};
        return m.pixel;
    };
    const PixelView target = frame.pixels();
    const std::uint32_t rows = std::min(runs_.height, target.height - std::min(target.height, runs_.y));
    // Held here, not read through the members again after every pixel written.
    const std::uint32_t* const literals = runs_.literals.data();
    const std::uint32_t* const literal_pixels = literal_pixels_.data();
    const std::uint32_t* const pixels = pixels_.data();
    const std::uint8_t* const covers = covers_.data();
    std::uint32_t* const literal_under = literal_under_.data();
    std::uint32_t* const literal_left = literal_left_.data();
    // The columns put, relative to the box.
    const std::uint32_t lo = std::max(from_x, runs_.x) - runs_.x;
    const std::uint32_t hi = std::min(to_x, runs_.x + runs_.width) - std::min(to_x, runs_.x);
    const PixelRuns::Run* const all_runs = runs_.runs.data();
    const std::uint32_t* const row_runs = runs_.row_runs.data();
    for (std::uint32_t r = 0; r < rows && lo < hi; ++r) {
        auto* dst = reinterpret_cast<std::uint32_t*>(target.data + std::size_t{runs_.y + r} * target.stride) + runs_.x;
        for (const PixelRuns::Run *it = all_runs + row_runs[r], *const end = all_runs + row_runs[r + 1]; it != end; ++it) {
            const PixelRuns::Run run = *it;
            const std::uint32_t k0 = std::max(run.x, lo) - run.x, k1 = std::min(run.x + run.length, hi);
            if (k1 <= run.x + k0) continue;
            const std::uint32_t n = k1 - run.x;
            if (run.constant) {
                // A stack that hides what lies under it gives its own pixel over anything.
                if (covers[run.value])
                    fill_row(dst + run.x + k0, pixels[run.value], n - k0);
                else
                    put_over_constant(dst + run.x + k0, n - k0, run.value, blend);
                continue;
            }
            const std::uint32_t* stacks = literals + run.value;
            const std::uint32_t* own_pixels = literal_pixels + run.value;
            std::uint32_t* under = literal_under + run.value;
            std::uint32_t* left = literal_left + run.value;
            std::uint32_t* row = dst + run.x;
            const auto put_one = [&](std::uint32_t k) {
                const std::uint32_t d = row[k];
                // Over a transparent pixel, the stack's own pixel (no shape there: transparent too).
                if (d == 0) {
                    row[k] = own_pixels[k];
                    return;
                }
                // The same pixel under it as the last time: the same pixel back. Only a stack's
                // pixels are ever kept, over ink, so no shape there never matches.
                if (d == under[k]) {
                    row[k] = left[k];
                    return;
                }
                const std::uint32_t stack = stacks[k];
                if (stack == 0) return;
                // Hiding what lies under it, the stack's own pixel: blend's first answer, without the call.
                const std::uint32_t p = covers[stack] ? pixels[stack] : blend(d, stack);
                under[k] = d;
                left[k] = p;
                row[k] = p;
            };
            std::uint32_t k = k0;
#if defined(__SSE2__)
            // Four at a time where each pixel is transparent or what lay there the last time:
            // frame after frame most of a drawing's edges lie over the same ink.
            const __m128i zero = _mm_setzero_si128();
            for (; k + 4 <= n; k += 4) {
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k));
                const __m128i clear = _mm_cmpeq_epi32(d, zero);
                const __m128i same = _mm_cmpeq_epi32(d, _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + k)));
                if (_mm_movemask_epi8(_mm_or_si128(clear, same)) != 0xffff) {
                    for (std::uint32_t j = k; j < k + 4; ++j) put_one(j);
                    continue;
                }
                const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(own_pixels + k));
                const __m128i kept = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + k));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + k),
                                 _mm_or_si128(_mm_and_si128(clear, own), _mm_andnot_si128(clear, kept)));
            }
#endif
            for (; k < n; ++k) put_one(k);
        }
    }
    frame.mark_dirty(runs_.box());
    return true;
}

std::size_t ShapeCoverage::bytes() const {
    return stacks_.size() * (sizeof(Stack) + sizeof(std::uint32_t)) + runs_.bytes() + 2 * spans_.size() +
           (colours_.size() + measured_.size() + 3 * literal_pixels_.size()) * sizeof(std::uint32_t) +
           memo_.size() * sizeof(Blended);
}

}  // namespace corvanta::compositor::drawing
