#include "compositor/drawing/text/outline_cache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "compositor/drawing/pixel_blend.h"
#include "compositor/drawing/recent_slots.h"
#include "compositor/drawing/text/font_internal.h"
#include "core/c_handle.h"

namespace corvanta::compositor::drawing::text {

namespace {

using SurfacePtr = CHandle<cairo_surface_t, cairo_surface_destroy>;
using ContextPtr = CHandle<cairo_t, cairo_destroy>;
using PathPtr = CHandle<cairo_path_t, cairo_path_destroy>;

// Glyph positions beyond this (device pixels) are stroked directly: their fixed-point form would wrap.
constexpr double k_max_coordinate = 1 << 20;

// Cairo places each glyph's outline at its position rounded to 1/256 pixel (half to even), so two
// runs whose rounded positions differ by whole pixels have outlines that differ only by that
// translation, and stroke to the same coverage there.
std::int64_t fixed_of(double v) { return static_cast<std::int64_t>(std::nearbyint(v * 256.0)); }

std::int64_t floor_pixel(std::int64_t fixed) { return fixed >= 0 ? fixed / 256 : -((-fixed + 255) / 256); }

template <typename T>
void append_bytes(std::string& key, const T& v) {
    key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// A stroked outline's coverage, kept as its inked stretches alone: an outline is a thin band round
// each glyph, so most of its box is clear, the more so the larger the text.
struct Mask {
    int width = 0, height = 0;
    int x = 0, y = 0;  // top-left relative to the run's anchor pixel
    // Each row's stretches holding ink, [from, to) in pairs; row y's are pairs [rows[y], rows[y + 1]).
    std::vector<std::uint16_t> inked;
    std::vector<std::uint32_t> rows;
    // The stretches' coverages one after another; row y's begin at coverage[row_at[y]].
    std::vector<std::uint8_t> coverage;
    std::vector<std::uint32_t> row_at;
    [[nodiscard]] std::size_t bytes(std::size_t key_bytes) const {
        return coverage.size() + 2 * inked.size() + 4 * (rows.size() + row_at.size()) + key_bytes + 160;
    }
};

// Laying a mask reads only its inked stretches. A gap shorter than this is laid through (and kept),
// cheaper than starting another stretch.
constexpr int k_least_gap = 32;

// Finds the inked stretches of an A8 coverage of the mask's size and keeps their coverages.
void keep_inked(Mask& mask, const std::uint8_t* full, int stride) {
    mask.inked.clear();
    mask.coverage.clear();
    mask.rows.assign(static_cast<std::size_t>(mask.height) + 1, 0);
    mask.row_at.assign(static_cast<std::size_t>(mask.height) + 1, 0);
    for (int y = 0; y < mask.height; ++y) {
        const std::uint8_t* row = full + static_cast<std::size_t>(y) * stride;
        const auto stretch = [&](int from, int to) {
            while (row[from] == 0) ++from;  // found eight at a time: the ends may be clear
            while (row[to - 1] == 0) --to;
            mask.inked.push_back(static_cast<std::uint16_t>(from));
            mask.inked.push_back(static_cast<std::uint16_t>(to));
            mask.coverage.insert(mask.coverage.end(), row + from, row + to);
        };
        int from = -1, to = 0;
        for (int x = 0; x < mask.width; x += 8) {
            const int n = std::min(8, mask.width - x);
            std::uint64_t eight = 0;
            std::memcpy(&eight, row + x, static_cast<std::size_t>(n));
            if (eight == 0) continue;
            if (from >= 0 && x - to >= k_least_gap) {
                stretch(from, to);
                from = -1;
            }
            if (from < 0) from = x;
            to = x + n;
        }
        if (from >= 0) stretch(from, to);
        mask.rows[static_cast<std::size_t>(y) + 1] = static_cast<std::uint32_t>(mask.inked.size() / 2);
        mask.row_at[static_cast<std::size_t>(y) + 1] = static_cast<std::uint32_t>(mask.coverage.size());
    }
    mask.inked.shrink_to_fit();
    mask.coverage.shrink_to_fit();
}

class OutlineCache {
public:
    // The kept mask, or none. A mask another thread is making now is waited for: several drawing
    // threads meet a new reading on neighbouring frames at once, and each stroked it before. With
    // none kept or being made, `claimed` tells that this thread is to make it (made or not, it then
    // calls insert or release).
    std::shared_ptr<const Mask> find(const std::string& key, bool& claimed) {
        claimed = false;
        std::unique_lock lock(mutex_);
        if (budget_ == 0) {
            ++misses_;
            return nullptr;
        }
        made_.wait(lock, [&] { return !making_.contains(key); });
        if (auto it = map_.find(key); it != map_.end()) {
            lru_.splice(lru_.begin(), lru_, it->second);
            ++hits_;
            return it->second->mask;
        }
        ++misses_;
        claimed = making_.insert(key).second;
        return nullptr;
    }

    // Gives up a claim without a mask: a waiting thread strokes the outline itself.
    void release(const std::string& key) {
        {
            std::lock_guard lock(mutex_);
            making_.erase(key);
        }
        made_.notify_all();
    }

    // Keeps the mask (within the budget) and gives up this thread's claim on it.
    void insert(std::string key, std::shared_ptr<const Mask> mask) {
        std::lock_guard lock(mutex_);
        making_.erase(key);
        made_.notify_all();
        const std::size_t bytes = mask->bytes(key.size());
        if (bytes > budget_ / 4 || map_.contains(key)) return;
        ++built_;
        while (bytes_ + bytes > budget_ && !lru_.empty()) {
            bytes_ -= lru_.back().bytes;
            map_.erase(lru_.back().key);
            lru_.pop_back();
            ++evicted_;
        }
        lru_.push_front({key, std::move(mask), bytes});
        map_.emplace(std::move(key), lru_.begin());
        bytes_ += bytes;
    }

    void set_budget(std::size_t bytes) {
        std::lock_guard lock(mutex_);
        budget_ = bytes;
        map_.clear();
        lru_.clear();
        bytes_ = 0;
        hits_ = misses_ = built_ = evicted_ = 0;
    }

    OutlineCacheStats stats() {
        std::lock_guard lock(mutex_);
        return {hits_, misses_, built_, evicted_, bytes_};
    }

private:
    struct Node {
        std::string key;
        std::shared_ptr<const Mask> mask;
        std::size_t bytes = 0;
    };
    std::mutex mutex_;     // guards everything below
    std::list<Node> lru_;  // most recent first
    std::unordered_map<std::string, std::list<Node>::iterator> map_;
    std::unordered_set<std::string> making_;  // keys a thread is making a mask for
    std::condition_variable made_;            // told when one leaves making_
    std::size_t budget_ = k_outline_cache_default_bytes;
    std::size_t bytes_ = 0;
    std::uint64_t hits_ = 0, misses_ = 0, built_ = 0, evicted_ = 0;
};

OutlineCache& cache() {
    static auto* c = new OutlineCache();
    return *c;
}

void append_segments_path(cairo_t* cr, const OutlineSegment* segments, std::size_t count, double size) {
    cairo_new_path(cr);
    for (std::size_t i = 0; i < count; ++i) {
        set_face(cr, *segments[i].face, size);
        cairo_glyph_path(cr, segments[i].glyphs, segments[i].count);
    }
}

// The context's dash pattern; no lengths when it strokes solid lines.
struct Dash {
    std::vector<double> lengths;
    double offset = 0;
};
Dash dash_of(cairo_t* cr) {
    Dash dash;
    if (const int n = cairo_get_dash_count(cr); n > 0) {
        dash.lengths.resize(static_cast<std::size_t>(n));
        cairo_get_dash(cr, dash.lengths.data(), &dash.offset);
    }
    return dash;
}

// The key of everything that decides the outline's coverage, and the anchor pixel it is relative
// to; false when the context's state is not one the masks stand for (a transform, a pattern source,
// another operator) or the positions are out of range.
bool outline_key(cairo_t* cr, const OutlineSegment* segments, std::size_t count, double size, std::string& key,
                 std::int64_t& anchor_x, std::int64_t& anchor_y) {
    if (count == 0 || segments[0].count == 0) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yx != 0 || m.xy != 0 || m.yy != 1 || m.x0 != 0 || m.y0 != 0) return false;
    cairo_surface_t* target = cairo_get_target(cr);
    double sx = 0, sy = 0, ox = 0, oy = 0;
    cairo_surface_get_device_scale(target, &sx, &sy);
    cairo_surface_get_device_offset(target, &ox, &oy);
    if (sx != 1 || sy != 1 || ox != 0 || oy != 0) return false;
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    // An opaque mask is blended here, past any clip: only the whole surface will do.
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    if (cx0 > 0 || cy0 > 0 || cx1 < cairo_image_surface_get_width(target) || cy1 < cairo_image_surface_get_height(target))
        return false;
    if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
    if (cairo_pattern_get_type(cairo_get_source(cr)) != CAIRO_PATTERN_TYPE_SOLID) return false;

    const double x0 = segments[0].glyphs[0].x, y0 = segments[0].glyphs[0].y;
    if (!(std::fabs(x0) < k_max_coordinate && std::fabs(y0) < k_max_coordinate)) return false;
    anchor_x = floor_pixel(fixed_of(x0));
    anchor_y = floor_pixel(fixed_of(y0));

    key.clear();
    append_bytes(key, size);
    append_bytes(key, cairo_get_line_width(cr));
    append_bytes(key, cairo_get_miter_limit(cr));
    append_bytes(key, cairo_get_tolerance(cr));
    append_bytes(key, static_cast<int>(cairo_get_line_cap(cr)));
    append_bytes(key, static_cast<int>(cairo_get_line_join(cr)));
    append_bytes(key, static_cast<int>(cairo_get_antialias(cr)));
    const Dash dash = dash_of(cr);
    append_bytes(key, static_cast<int>(dash.lengths.size()));
    if (!dash.lengths.empty()) {
        for (double d : dash.lengths) append_bytes(key, d);
        append_bytes(key, dash.offset);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const OutlineSegment& s = segments[i];
        append_bytes(key, s.face);
        append_bytes(key, s.count);
        for (int g = 0; g < s.count; ++g) {
            const cairo_glyph_t& glyph = s.glyphs[g];
            if (!(std::fabs(glyph.x) < k_max_coordinate && std::fabs(glyph.y) < k_max_coordinate)) return false;
            append_bytes(key, static_cast<std::uint32_t>(glyph.index));
            append_bytes(key, static_cast<std::int32_t>(fixed_of(glyph.x) - anchor_x * 256));
            append_bytes(key, static_cast<std::int32_t>(fixed_of(glyph.y) - anchor_y * 256));
        }
    }
    return true;
}

constexpr std::size_t k_scratch_bytes = std::size_t{256} << 10;

// Strokes the context's current path (device pixels, whole-pixel anchor as given) into a mask of
// its own; none when the path paints nothing or the mask would not hold all its ink.
std::shared_ptr<Mask> make_mask(cairo_t* cr, std::int64_t anchor_x, std::int64_t anchor_y) {
    double px0 = 0, py0 = 0, px1 = 0, py1 = 0;
    cairo_path_extents(cr, &px0, &py0, &px1, &py1);
    if (!(px1 > px0 || py1 > py0)) return nullptr;
    // Ink reaches half the width past the outline (a miter up to its limit, a square cap by sqrt 2),
    // plus the flattening tolerance and anti-aliasing; the border check below catches anything more.
    const double half = 0.5 * cairo_get_line_width(cr);
    const double limit = cairo_get_line_join(cr) == CAIRO_LINE_JOIN_MITER ? std::max(cairo_get_miter_limit(cr), 1.5) : 1.5;
    const double reach = half * limit + cairo_get_tolerance(cr) + 3.0;
    const auto mx0 = static_cast<std::int64_t>(std::floor(px0 - reach)), my0 = static_cast<std::int64_t>(std::floor(py0 - reach));
    const auto mx1 = static_cast<std::int64_t>(std::ceil(px1 + reach)), my1 = static_cast<std::int64_t>(std::ceil(py1 + reach));
    const std::int64_t w = mx1 - mx0, h = my1 - my0;
    if (w <= 2 || h <= 2 || w > 8192 || h > 8192 || w * h > (std::int64_t{1} << 22)) return nullptr;

    auto mask = std::make_shared<Mask>();
    mask->width = static_cast<int>(w);
    mask->height = static_cast<int>(h);
    mask->x = static_cast<int>(mx0 - anchor_x);
    mask->y = static_cast<int>(my0 - anchor_y);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, mask->width);
    // The whole box is stroked into a scratch coverage, then only its ink is kept. Each thread
    // keeps one of a readout's size; a larger one is made for the one stroke.
    const std::size_t box = static_cast<std::size_t>(stride) * mask->height;
    thread_local std::vector<std::uint8_t> scratch;
    std::vector<std::uint8_t> large;
    std::vector<std::uint8_t>& full = box <= k_scratch_bytes ? scratch : large;
    full.assign(box, 0);
    {
        PathPtr path(cairo_copy_path(cr));
        if (!path || path->status != CAIRO_STATUS_SUCCESS) return nullptr;
        SurfacePtr surface(cairo_image_surface_create_for_data(full.data(), CAIRO_FORMAT_A8, mask->width, mask->height, stride));
        ContextPtr mc(cairo_create(surface.get()));
        cairo_set_source_rgba(mc.get(), 0, 0, 0, 1);
        cairo_set_line_width(mc.get(), cairo_get_line_width(cr));
        cairo_set_line_cap(mc.get(), cairo_get_line_cap(cr));
        cairo_set_line_join(mc.get(), cairo_get_line_join(cr));
        cairo_set_miter_limit(mc.get(), cairo_get_miter_limit(cr));
        cairo_set_tolerance(mc.get(), cairo_get_tolerance(cr));
        cairo_set_antialias(mc.get(), cairo_get_antialias(cr));
        if (const Dash dash = dash_of(cr); !dash.lengths.empty())
            cairo_set_dash(mc.get(), dash.lengths.data(), static_cast<int>(dash.lengths.size()), dash.offset);
        // Points are multiples of 1/256 well inside the range: moving them by whole pixels is exact.
        cairo_translate(mc.get(), static_cast<double>(-mx0), static_cast<double>(-my0));
        cairo_append_path(mc.get(), path.get());
        cairo_stroke(mc.get());
        if (cairo_status(mc.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
        cairo_surface_finish(surface.get());
    }
    // Ink on the border may have been cut off: such a mask would not give the stroke's pixels.
    const auto row = [&](int y) { return full.data() + static_cast<std::size_t>(y) * stride; };
    for (int y : {0, mask->height - 1})
        if (std::any_of(row(y), row(y) + mask->width, [](std::uint8_t c) { return c != 0; })) return nullptr;
    for (int y = 0; y < mask->height; ++y)
        if (row(y)[0] != 0 || row(y)[mask->width - 1] != 0) return nullptr;
    keep_inked(*mask, full.data(), stride);
    return mask;
}

// The solid source's premultiplied pixel as Cairo hands it to pixman: each channel to 16 bits
// (times alpha), then its high byte. Cairo strokes an opaque colour (alpha of 0xff00 or more in 16
// bits) by replacing the pixels under it, blended by coverage with its own span rounding; other
// colours go through pixman's mask blend. Both are done here on the mask's inked stretches alone.
bool source_pixel(cairo_t* cr, std::uint32_t& pixel, bool& opaque) {
    double r = 0, g = 0, b = 0, a = 0;
    if (cairo_pattern_get_rgba(cairo_get_source(cr), &r, &g, &b, &a) != CAIRO_STATUS_SUCCESS) return false;
    const auto short_of = [](double v) { return static_cast<std::uint32_t>(static_cast<std::uint16_t>(v * 65535.0 + 0.5)); };
    opaque = short_of(a) >= 0xff00u;
    pixel = (short_of(a) >> 8) << 24 | (short_of(r * a) >> 8) << 16 | (short_of(g * a) >> 8) << 8 | (short_of(b * a) >> 8);
    return true;
}

// A mask laid at one place in one colour, by one thread: the pixels it found under each inked
// stretch and those it left there, one stretch after another. Laying is a function of the pixel
// under alone, so a stretch over the same pixels as last time gets last time's pixels back: a label
// over the same footage-free frame, frame after frame, is copied instead of blended.
struct Laid {
    std::shared_ptr<const Mask> mask;
    std::int64_t left = 0, top = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    std::uint32_t pixel = 0;
    bool opaque = false;
    bool known = false;
    std::vector<std::uint32_t> under, after;
    std::uint64_t used = 0;
    [[nodiscard]] std::size_t bytes() const { return (under.capacity() + after.capacity()) * sizeof(std::uint32_t) + 128; }
};

// A drawing thread's layings: a few frames' worth of readouts.
constexpr std::size_t k_laid_bytes = std::size_t{2} << 20;
constexpr std::size_t k_laid_entries = 96;

struct LaidMasks {
    std::vector<Laid> entries;
    std::size_t bytes = 0;
    std::uint64_t clock = 0;

    // The entry for this laying, made (empty, not yet known) if there is none; null when it would
    // not fit.
    Laid* find(const std::shared_ptr<const Mask>& mask, std::int64_t left, std::int64_t top, std::int64_t x0, std::int64_t x1,
               std::int64_t y0, std::int64_t y1, std::uint32_t pixel, bool opaque) {
        ++clock;
        for (auto& e : entries)
            if (e.mask == mask && e.left == left && e.top == top && e.x0 == x0 && e.x1 == x1 && e.y0 == y0 && e.y1 == y1 &&
                e.pixel == pixel && e.opaque == opaque) {
                e.used = clock;
                return &e;
            }
        std::size_t pixels = 0;
        for (std::int64_t y = y0; y < y1; ++y) {
            const auto r = static_cast<std::size_t>(y - top);
            for (std::uint32_t k = mask->rows[r]; k < mask->rows[r + 1]; ++k) {
                const std::int64_t from = std::max<std::int64_t>(left + mask->inked[2 * k], x0);
                const std::int64_t to = std::min<std::int64_t>(left + mask->inked[2 * k + 1], x1);
                if (from < to) pixels += static_cast<std::size_t>(to - from);
            }
        }
        Laid* e = recent_pixels_slot(entries, bytes, pixels, 128, k_laid_bytes, k_laid_entries, 4, clock);
        if (!e) return nullptr;
        e->mask = mask;
        e->left = left, e->top = top, e->x0 = x0, e->x1 = x1, e->y0 = y0, e->y1 = y1;
        e->pixel = pixel;
        e->opaque = opaque;
        e->known = false;
        e->used = clock;
        bytes += e->bytes();
        return e;
    }
};

void lay_mask(cairo_t* cr, const std::shared_ptr<const Mask>& kept, std::int64_t anchor_x, std::int64_t anchor_y) {
    const Mask& mask = *kept;
    std::uint32_t pixel = 0;
    bool opaque = false;
    if (!source_pixel(cr, pixel, opaque)) return;
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_surface_flush(target);
    std::uint8_t* data = cairo_image_surface_get_data(target);
    const std::int64_t width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    const std::int64_t stride = cairo_image_surface_get_stride(target);
    const std::int64_t left = anchor_x + mask.x, top = anchor_y + mask.y;
    const std::int64_t x0 = std::max<std::int64_t>(left, 0), x1 = std::min<std::int64_t>(left + mask.width, width);
    const std::int64_t y0 = std::max<std::int64_t>(top, 0), y1 = std::min<std::int64_t>(top + mask.height, height);
    if (!data || x0 >= x1 || y0 >= y1) return;
    thread_local LaidMasks laid_masks;
    Laid* laid = laid_masks.find(kept, left, top, x0, x1, y0, y1, pixel, opaque);
    std::size_t at = 0;  // where the stretch's pixels are kept in `laid`
    for (std::int64_t y = y0; y < y1; ++y) {
        const auto r = static_cast<std::size_t>(y - top);
        const std::uint8_t* m = mask.coverage.data() + mask.row_at[r];  // the row's stretch k's coverage
        auto* d = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (std::uint32_t k = mask.rows[r]; k < mask.rows[r + 1]; m += mask.inked[2 * k + 1] - mask.inked[2 * k], ++k) {
            const std::int64_t start = left + mask.inked[2 * k];
            const std::int64_t from = std::max<std::int64_t>(start, x0);
            const std::int64_t to = std::min<std::int64_t>(left + mask.inked[2 * k + 1], x1);
            if (from >= to) continue;
            const auto n = static_cast<std::size_t>(to - from);
            std::uint32_t* under = laid ? laid->under.data() + at : nullptr;
            std::uint32_t* after = laid ? laid->after.data() + at : nullptr;
            at += n;
            if (laid && laid->known && std::memcmp(d + from, under, n * sizeof(std::uint32_t)) == 0) {
                std::memcpy(d + from, after, n * sizeof(std::uint32_t));
                continue;
            }
            if (laid) std::memcpy(under, d + from, n * sizeof(std::uint32_t));
            if (opaque)
                lerp_row(d + from, pixel, m + (from - start), n);
            else
                over_masked_row(d + from, pixel, m + (from - start), n);
            if (laid) std::memcpy(after, d + from, n * sizeof(std::uint32_t));
        }
    }
    if (laid) laid->known = true;
    cairo_surface_mark_dirty_rectangle(target, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                                       static_cast<int>(y1 - y0));
}

// A readout's figures this large are outlined glyph by glyph where their outlines lie apart: a
// new reading keeps the masks of the figures it shares with the last ones (a speed's tenths
// change, its whole part stays) and strokes only its new figures.
constexpr double k_least_glyph_by_glyph_size = 48.0;
constexpr int k_most_glyphs_by_glyph = 16;

// Whether each glyph's stroked outline lies clear of every other's, pixel for pixel: their ink
// boxes (which hold their outlines), grown by what a stroke reaches past its outline, the
// flattening tolerance and a margin, then out to whole pixels, do not meet.
bool glyphs_apart(cairo_t* cr, const OutlineSegment* segments, std::size_t count, double size, int glyphs) {
    if (!(size >= k_least_glyph_by_glyph_size) || glyphs < 2 || glyphs > k_most_glyphs_by_glyph) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yx != 0 || m.xy != 0 || m.yy != 1 || m.x0 != 0 || m.y0 != 0) return false;
    // Round joins and caps reach half the width; a miter up to its limit, a square cap by sqrt 2.
    const double limit = cairo_get_line_join(cr) == CAIRO_LINE_JOIN_MITER ? std::max(cairo_get_miter_limit(cr), 1.5)
                         : cairo_get_line_cap(cr) == CAIRO_LINE_CAP_SQUARE ? 1.5
                                                                            : 1.0;
    const double reach = 0.5 * cairo_get_line_width(cr) * limit + cairo_get_tolerance(cr) + 1.5;
    struct Box {
        double x0, y0, x1, y1;
    };
    std::array<Box, k_most_glyphs_by_glyph> boxes{};
    int n = 0;
    for (std::size_t i = 0; i < count; ++i) {
        set_face(cr, *segments[i].face, size);
        for (int g = 0; g < segments[i].count; ++g) {
            cairo_text_extents_t e;
            cairo_glyph_extents(cr, &segments[i].glyphs[g], 1, &e);
            const double x = segments[i].glyphs[g].x + e.x_bearing, y = segments[i].glyphs[g].y + e.y_bearing;
            if (!(std::isfinite(x) && std::isfinite(y) && e.width >= 0 && e.height >= 0)) return false;
            boxes[static_cast<std::size_t>(n++)] = {std::floor(x - reach), std::floor(y - reach), std::ceil(x + e.width + reach),
                                                    std::ceil(y + e.height + reach)};
        }
    }
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            const Box &p = boxes[static_cast<std::size_t>(a)], &q = boxes[static_cast<std::size_t>(b)];
            if (p.x0 < q.x1 && q.x0 < p.x1 && p.y0 < q.y1 && q.y0 < p.y1) return false;
        }
    return true;
}

void stroke_run_outlines(cairo_t* cr, const OutlineSegment* segments, std::size_t count, double size) {
    thread_local std::string key;
    std::int64_t ax = 0, ay = 0;
    if (!outline_key(cr, segments, count, size, key, ax, ay)) {
        append_segments_path(cr, segments, count, size);
        cairo_stroke(cr);
        return;
    }
    bool claimed = false;
    if (const auto mask = cache().find(key, claimed)) {
        cairo_new_path(cr);
        lay_mask(cr, mask, ax, ay);
        return;
    }
    // The claim is given up however this ends: a thread waiting for the mask must not wait on.
    struct Claim {
        const std::string* key;
        ~Claim() {
            if (key) cache().release(*key);
        }
    } claim{claimed ? &key : nullptr};
    append_segments_path(cr, segments, count, size);
    // A mask costs about what stroking straight onto the frame does, so it is made at the first
    // sight: a reading is usually drawn on several frames running, often by several drawing
    // threads at once.
    if (claimed) {
        if (std::shared_ptr<const Mask> mask = make_mask(cr, ax, ay)) {
            // Kept before it is laid: the threads waiting for it lay it meanwhile.
            claim.key = nullptr;
            cache().insert(key, mask);
            cairo_new_path(cr);
            lay_mask(cr, mask, ax, ay);
            return;
        }
    }
    cairo_stroke(cr);
}

}  // namespace

void stroke_glyph_outlines(cairo_t* cr, const OutlineSegment* segments, std::size_t count, double size) {
    int glyphs = 0;
    for (std::size_t i = 0; i < count; ++i) glyphs += std::max(segments[i].count, 0);
    if (!glyphs_apart(cr, segments, count, size, glyphs)) return stroke_run_outlines(cr, segments, count, size);
    for (std::size_t i = 0; i < count; ++i)
        for (int g = 0; g < segments[i].count; ++g) {
            const OutlineSegment one{segments[i].face, segments[i].glyphs + g, 1};
            stroke_run_outlines(cr, &one, 1, size);
        }
}

OutlineCacheStats outline_cache_stats() { return cache().stats(); }

void set_outline_cache_budget(std::size_t bytes) { cache().set_budget(bytes); }

}  // namespace corvanta::compositor::drawing::text
