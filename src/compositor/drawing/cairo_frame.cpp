#include "compositor/drawing/cairo_frame.h"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <utility>
#include <vector>

#include "compositor/drawing/cairo_path.h"
#include "compositor/drawing/polyline.h"
#include "compositor/drawing/recent_slots.h"
#include "compositor/drawing/text/font_internal.h"
#include "compositor/drawing/text/text_layout.h"
#include "core/c_handle.h"
#include "core/log.h"
#include "core/text_probe.h"

namespace corvanta::compositor::drawing {

namespace {

constexpr std::string_view k_log = "corvanta::compositor::drawing::cairo_frame";
constexpr std::uint32_t k_max_side = 32767;  // Cairo's image surface limit
// Points of a long polyline closer than this (device pixels) to the kept line are dropped.
constexpr float k_polyline_tolerance = 0.5f;

using SurfacePtr = CHandle<cairo_surface_t, cairo_surface_destroy>;
using ContextPtr = CHandle<cairo_t, cairo_destroy>;

double channel(float v) {
    if (!std::isfinite(v)) return 0.0;
    return v < 0 ? 0.0 : (v > 1 ? 1.0 : v);
}

// How far a stroke's ink reaches past its outline: half its width, up to a miter of the limit of 4.
double stroke_reach(const Stroke& s) { return 0.5 * s.width * (s.join == LineJoin::Miter ? 4.0 : 1.5); }

// Cairo keeps a colour as 16-bit premultiplied channels rounded to nearest, and paints their high bytes.
std::uint32_t high_byte(double v) { return static_cast<std::uint32_t>(static_cast<std::uint16_t>(v * 65535.0 + 0.5)) >> 8; }

bool finite_path(const Path& path) {
    for (const auto& p : path.points())
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

// Applies width, cap, join and dash; false when the stroke paints nothing.
bool apply_stroke(cairo_t* cr, const Stroke& s) {
    if (!std::isfinite(s.width) || s.width <= 0) return false;
    cairo_set_source_rgba(cr, channel(s.colour.r), channel(s.colour.g), channel(s.colour.b), channel(s.colour.a));
    cairo_set_line_width(cr, s.width);
    cairo_set_line_cap(cr, s.cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                           : s.cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                      : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, s.join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                            : s.join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                        : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, 4.0);
    // A dash list Cairo would refuse (negative or all-zero lengths) draws solid instead.
    std::vector<double> dash;
    bool usable = !s.dash.empty();
    double sum = 0;
    for (float d : s.dash) {
        if (!std::isfinite(d) || d < 0) usable = false;
        dash.push_back(d);
        sum += d;
    }
    if (usable && sum > 0 && std::isfinite(s.dash_offset))
        cairo_set_dash(cr, dash.data(), static_cast<int>(dash.size()), s.dash_offset);
    else
        cairo_set_dash(cr, nullptr, 0, 0);
    return true;
}

// A stroke of a colour that is not opaque is blended over its whole bounding box, even where it
// covers nothing; for a card-sized outline (a card's rim) that is most of its cost. An outline
// made of a top part, a bottom part and straight vertical sides between them (a rectangle,
// rounded or not) is stroked in four pieces instead, each clipped to one pixel-aligned band along
// the top, the bottom and down each side. The bands do not overlap and their edges only ever cut
// vertical edges of the stroke or empty space, so every pixel's coverage and blend come out
// exactly as one plain stroke gives them. (Fills gain nothing this way: their middle must be
// blended anyway and the clipped pieces cost more than they save.) `reach` is how far ink can
// lie from the outline. False when the outline does not qualify; the current path is then
// untouched.
bool stroke_in_bands(cairo_t* cr, double reach) {
    // Only where a user unit is one pixel: band edges at whole pixels then map back exactly.
    double ux = 1, uy = 0, vx = 0, vy = 1;
    cairo_user_to_device_distance(cr, &ux, &uy);
    cairo_user_to_device_distance(cr, &vx, &vy);
    if (ux != 1.0 || uy != 0.0 || vx != 0.0 || vy != 1.0) return false;
    double scale_x = 0, scale_y = 0, offset_x = 0, offset_y = 0;
    cairo_surface_get_device_scale(cairo_get_target(cr), &scale_x, &scale_y);
    cairo_surface_get_device_offset(cairo_get_target(cr), &offset_x, &offset_y);
    if (scale_x != 1.0 || scale_y != 1.0 || offset_x != std::floor(offset_x) || offset_y != std::floor(offset_y)) return false;
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    if (!flat || flat->status != CAIRO_STATUS_SUCCESS || flat->num_data == 0) {
        cairo_path_destroy(flat);
        return false;
    }
    // Device coordinates of the flattened outline as segments.
    struct Segment {
        double ax, ay, bx, by;
    };
    std::vector<Segment> segments;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    double sx = 0, sy = 0, cx = 0, cy = 0;
    bool have_point = false;
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const auto& h = flat->data[i].header;
        if (h.type == CAIRO_PATH_CLOSE_PATH) {
            if (have_point) segments.push_back({cx, cy, sx, sy});
            cx = sx, cy = sy;
            continue;
        }
        double x = flat->data[i + 1].point.x, y = flat->data[i + 1].point.y;
        cairo_user_to_device(cr, &x, &y);
        if (h.type == CAIRO_PATH_MOVE_TO || !have_point) {
            // A fill closes an open sub-path; counting that edge for strokes too only refuses more.
            if (have_point && (cx != sx || cy != sy)) segments.push_back({cx, cy, sx, sy});
            sx = x, sy = y;
        } else {
            segments.push_back({cx, cy, x, y});
        }
        cx = x, cy = y;
        have_point = true;
        x0 = std::fmin(x0, x), y0 = std::fmin(y0, y), x1 = std::fmax(x1, x), y1 = std::fmax(y1, y);
    }
    cairo_path_destroy(flat);
    if (have_point && (cx != sx || cy != sy)) segments.push_back({cx, cy, sx, sy});
    if (segments.empty()) return false;
    // Every segment is vertical, or keeps to the upper or the lower half of the box.
    const double mid_x = 0.5 * (x0 + x1), mid_y = 0.5 * (y0 + y1);
    double top = y0, bottom = y1, left = x0, right = x1;
    for (const auto& g : segments) {
        if (g.ax == g.bx) {
            if (g.ax < mid_x)
                left = std::fmax(left, g.ax);
            else
                right = std::fmin(right, g.ax);
        } else if (g.ay < mid_y && g.by < mid_y) {
            top = std::fmax(top, std::fmax(g.ay, g.by));
        } else if (g.ay > mid_y && g.by > mid_y) {
            bottom = std::fmin(bottom, std::fmin(g.ay, g.by));
        } else {
            return false;
        }
    }
    const double ox0 = std::floor(x0 - reach), oy0 = std::floor(y0 - reach);
    const double ox1 = std::ceil(x1 + reach), oy1 = std::ceil(y1 + reach);
    const double ix0 = std::ceil(left + reach), iy0 = std::ceil(top + reach);
    const double ix1 = std::floor(right - reach), iy1 = std::floor(bottom - reach);
    // Smaller middles (a banner's is wide and low) are not worth four strokes.
    if (!(ix1 - ix0 >= 8.0 && iy1 - iy0 >= 8.0 && (ix1 - ix0) * (iy1 - iy0) >= 4096.0)) return false;

    cairo_path_t* path = cairo_copy_path(cr);
    const double bands[4][4] = {{ox0, oy0, ox1, iy0}, {ox0, iy1, ox1, oy1}, {ox0, iy0, ix0, iy1}, {ix1, iy0, ox1, iy1}};
    for (const auto& b : bands) {
        double bx0 = b[0], by0 = b[1], bx1 = b[2], by1 = b[3];
        cairo_device_to_user(cr, &bx0, &by0);
        cairo_device_to_user(cr, &bx1, &by1);
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, bx0, by0, bx1 - bx0, by1 - by0);
        cairo_clip(cr);
        cairo_append_path(cr, path);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_path_destroy(path);
    cairo_new_path(cr);
    return true;
}

// Zeroed pixel memory of our own. Large frames come straight from the kernel: their pages are
// zero without being written, and a page stays unbacked until something is drawn on it.
class ZeroedPixels {
public:
    ZeroedPixels() = default;
    explicit ZeroedPixels(std::size_t bytes) : bytes_(bytes) {
        if (bytes >= k_mapped_from) {
            void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            data_ = p == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(p);
        } else {
            data_ = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
        }
    }
    ~ZeroedPixels() {
        if (!data_) return;
        if (bytes_ >= k_mapped_from)
            munmap(data_, bytes_);
        else
            std::free(data_);
    }
    ZeroedPixels(const ZeroedPixels&) = delete;
    ZeroedPixels& operator=(const ZeroedPixels&) = delete;
    ZeroedPixels(ZeroedPixels&& o) noexcept : data_(std::exchange(o.data_, nullptr)), bytes_(o.bytes_) {}
    ZeroedPixels& operator=(ZeroedPixels&& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(bytes_, o.bytes_);
        return *this;
    }
    [[nodiscard]] std::uint8_t* data() const { return data_; }

private:
    static constexpr std::size_t k_mapped_from = std::size_t{256} << 10;
    std::uint8_t* data_ = nullptr;
    std::size_t bytes_ = 0;
};

}  // namespace

void emit_path(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    const auto verbs = path.verbs();
    const auto pts = path.points();
    size_t p = 0;
    PointF current{};
    for (const auto v : verbs) {
        switch (v) {
            case PathVerb::MoveTo:
                cairo_move_to(cr, pts[p].x, pts[p].y);
                current = pts[p];
                break;
            case PathVerb::LineTo:
                cairo_line_to(cr, pts[p].x, pts[p].y);
                current = pts[p];
                break;
            case PathVerb::QuadTo: {
                // Degree elevation: the same curve as a cubic.
                const PointF c = pts[p], e = pts[p + 1];
                const double c1x = current.x + 2.0 / 3.0 * (c.x - current.x), c1y = current.y + 2.0 / 3.0 * (c.y - current.y);
                const double c2x = e.x + 2.0 / 3.0 * (c.x - e.x), c2y = e.y + 2.0 / 3.0 * (c.y - e.y);
                cairo_curve_to(cr, c1x, c1y, c2x, c2y, e.x, e.y);
                current = e;
                break;
            }
            case PathVerb::CubicTo:
                cairo_curve_to(cr, pts[p].x, pts[p].y, pts[p + 1].x, pts[p + 1].y, pts[p + 2].x, pts[p + 2].y);
                current = pts[p + 2];
                break;
            case PathVerb::Close: {
                cairo_close_path(cr);
                double x = 0, y = 0;
                if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x, &y);
                current = {static_cast<float>(x), static_cast<float>(y)};
                break;
            }
        }
        p += static_cast<size_t>(point_count(v));
    }
}

struct CairoFrame::Impl {
    ZeroedPixels owned;  // empty when the caller owns the pixels
    // Owned memory nothing has touched since it was made: still all zero, so a clear has nothing
    // to wipe (and wiping would only back every page of a frame that may be drawn on in corners).
    bool pristine = false;
    SurfacePtr surface;
    ContextPtr cr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float scale = 1.0f;
    bool cleared = false;
    PixelBox ink;  // see ink_bounds()
    // Boxes holding all the ink, their union `ink`: what clear() wipes. Widgets sit apart, so a
    // few boxes cover far less than their union does.
    std::vector<PixelBox> boxes;
    // The last two long paths reduced for a stroke and what they became: a route stroked several
    // times (its casing, a glow under the line, the line), with its shadow beside it between, is
    // reduced once.
    struct Reduced {
        Path from;
        Path to;
        float tolerance = 0.0f;
    };
    Reduced reduced[2];
    std::size_t last_reduced = 0;

    const Path& reduce(const Path& path, float tolerance) {
        for (std::size_t i : {last_reduced, 1 - last_reduced})
            if (reduced[i].tolerance == tolerance && path == reduced[i].from) {
                last_reduced = i;
                return reduced[i].to;
            }
        last_reduced = 1 - last_reduced;
        Reduced& r = reduced[last_reduced];
        r.to = reduce_long_polylines(path, tolerance);
        r.from = path;
        r.tolerance = tolerance;
        return r.to;
    }

    void all_ink() {
        pristine = false;
        ink = {0, 0, width, height};
        boxes.assign(1, ink);
    }
    void no_ink() {
        ink = {};
        boxes.clear();
    }
    void add_ink(const PixelBox& b) {
        pristine = false;
        if (b.empty()) return;
        ink.add(b);
        // Into the box it grows least, when that costs little more than the new box itself;
        // otherwise a box of its own, up to a few.
        constexpr std::size_t k_max_boxes = 16;
        const auto area = [](const PixelBox& x) { return std::int64_t{x.x1 - x.x0} * (x.y1 - x.y0); };
        std::size_t best = boxes.size();
        std::int64_t best_growth = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            PixelBox u = boxes[i];
            u.add(b);
            const std::int64_t growth = area(u) - area(boxes[i]);
            if (growth == 0) return;  // already inside
            if (best == boxes.size() || growth < best_growth) best = i, best_growth = growth;
        }
        if (best < boxes.size() && (best_growth <= area(b) + 1024 || boxes.size() >= k_max_boxes)) {
            boxes[best].add(b);
        } else {
            best = boxes.size();
            boxes.push_back(b);
        }
        // The boxes the grown or new one now holds go: a card drawn after its texts would
        // otherwise keep their boxes too, and with every box taken the next widget far away
        // would merge into one and the frame's wipe cover the space between them.
        const PixelBox grown = boxes[best];
        const auto holds = [](const PixelBox& o, const PixelBox& i) {
            return o.x0 <= i.x0 && o.y0 <= i.y0 && o.x1 >= i.x1 && o.y1 >= i.y1;
        };
        std::size_t kept = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (i == best || !holds(grown, boxes[i])) boxes[kept++] = boxes[i];
        boxes.resize(kept);
    }
    // The logical rectangle grown by `margin` logical pixels, and two device pixels more for
    // anti-aliasing and glyph placement. A rectangle that is not finite counts as everywhere.
    void add_ink(double x0, double y0, double x1, double y1, double margin) {
        add_ink(
            device_box({static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)},
                       margin, scale, width, height));
    }
    void add_path_ink(const Path& path, double margin) {
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        // A curve keeps within its control points.
        for (const auto& p : path.points())
            x0 = std::fmin(x0, p.x), y0 = std::fmin(y0, p.y), x1 = std::fmax(x1, p.x), y1 = std::fmax(y1, p.y);
        add_ink(x0, y0, x1, y1, margin);
    }

    // Strokes `laid` (the path as emitted, `path` reduced) with the current stroke settings, through
    // the thread's store of strokes laid lately.
    void lay_kept(const Path& path, const Stroke& s, const Path& laid, double reach);

    // A failed Cairo call leaves the context unusable for good; start a fresh one so one bad
    // operation never blanks the rest of the frame.
    void check() {
        const auto status = cairo_status(cr.get());
        if (status == CAIRO_STATUS_SUCCESS) return;
        log::warn(k_log, "drawing operation failed: {}", cairo_status_to_string(status));
        cr.reset(cairo_create(surface.get()));
    }
};

PixelBox device_box(const RectF& r, double margin, double scale, std::uint32_t width, std::uint32_t height) {
    const double x0 = r.x, y0 = r.y, x1 = static_cast<double>(r.x) + r.w, y1 = static_cast<double>(r.y) + r.h;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(margin) ||
        !std::isfinite(scale))
        return {0, 0, width, height};
    const auto device = [](double v, std::uint32_t limit) {
        return static_cast<std::uint32_t>(std::clamp(v, 0.0, static_cast<double>(limit)));
    };
    return {device(std::floor((x0 - margin) * scale) - 2.0, width), device(std::floor((y0 - margin) * scale) - 2.0, height),
            device(std::ceil((x1 + margin) * scale) + 2.0, width), device(std::ceil((y1 + margin) * scale) + 2.0, height)};
}

std::uint32_t cairo_pixel(const Rgba& colour) {
    const double a = channel(colour.a);
    return high_byte(a) << 24 | high_byte(channel(colour.r) * a) << 16 | high_byte(channel(colour.g) * a) << 8 |
           high_byte(channel(colour.b) * a);
}

Result<std::unique_ptr<CairoFrame::Impl>> CairoFrame::make_owned(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0 || width > k_max_side || height > k_max_side)
        return fail(fmt::format("Invalid frame size {}x{}", width, height));
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, static_cast<int>(width));
    auto impl = std::make_unique<Impl>();
    impl->owned = ZeroedPixels(static_cast<size_t>(stride) * height);
    if (!impl->owned.data()) return fail(fmt::format("Could not create a {}x{} frame", width, height));
    impl->surface.reset(cairo_image_surface_create_for_data(impl->owned.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                            static_cast<int>(height), stride));
    if (cairo_surface_status(impl->surface.get()) != CAIRO_STATUS_SUCCESS)
        return fail(fmt::format("Could not create a {}x{} frame", width, height));
    impl->cr.reset(cairo_create(impl->surface.get()));
    impl->width = width;
    impl->height = height;
    impl->all_ink();
    impl->pristine = true;
    return impl;
}

Result<std::unique_ptr<CairoFrame::Impl>> CairoFrame::make_wrapped(std::uint8_t* data, std::uint32_t width, std::uint32_t height,
                                                                   std::uint32_t stride) {
    if (!data) return fail("Frame memory is missing");
    if (width == 0 || height == 0 || width > k_max_side || height > k_max_side)
        return fail(fmt::format("Invalid frame size {}x{}", width, height));
    if (stride % 4 != 0 || stride < width * 4) return fail(fmt::format("Invalid frame stride {} for width {}", stride, width));
    auto impl = std::make_unique<Impl>();
    impl->surface.reset(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                            static_cast<int>(height), static_cast<int>(stride)));
    if (cairo_surface_status(impl->surface.get()) != CAIRO_STATUS_SUCCESS)
        return fail(fmt::format("Could not create a {}x{} frame", width, height));
    impl->cr.reset(cairo_create(impl->surface.get()));
    impl->width = width;
    impl->height = height;
    impl->all_ink();
    return impl;
}

CairoFrame::CairoFrame(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CairoFrame::~CairoFrame() = default;
CairoFrame::CairoFrame(CairoFrame&&) noexcept = default;
CairoFrame& CairoFrame::operator=(CairoFrame&&) noexcept = default;

SizeF CairoFrame::size() const {
    return {static_cast<float>(impl_->width) / impl_->scale, static_cast<float>(impl_->height) / impl_->scale};
}

namespace {

// The box's pixels into `out`, row after row.
void take_box(const std::uint8_t* data, std::size_t stride, const PixelBox& b, std::uint32_t* out) {
    const std::size_t n = b.x1 - b.x0;
    for (std::uint32_t y = b.y0; y < b.y1; ++y, out += n) std::memcpy(out, data + y * stride + std::size_t{b.x0} * 4, n * 4);
}

// Whether the box's pixels are those in `kept`.
bool box_holds(const std::uint8_t* data, std::size_t stride, const PixelBox& b, const std::uint32_t* kept) {
    const std::size_t n = b.x1 - b.x0;
    for (std::uint32_t y = b.y0; y < b.y1; ++y, kept += n)
        if (std::memcmp(kept, data + y * stride + std::size_t{b.x0} * 4, n * 4) != 0) return false;
    return true;
}

// Whether the pixels on the box's edge are the same in both: a drawing that left them alone kept
// inside the box.
bool edge_untouched(const PixelBox& b, const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after) {
    const std::size_t w = b.x1 - b.x0, h = b.y1 - b.y0;
    if (w < 3 || h < 3) return false;
    if (std::memcmp(before.data(), after.data(), w * 4) != 0 || std::memcmp(&before[(h - 1) * w], &after[(h - 1) * w], w * 4) != 0)
        return false;
    for (std::size_t y = 1; y + 1 < h; ++y)
        if (before[y * w] != after[y * w] || before[y * w + w - 1] != after[y * w + w - 1]) return false;
    return true;
}

// A stroke laid by one thread on a frame of one size: its path and stroke, a device box holding its
// ink with room to spare, and the pixels found there and left there. Stroking is a function of the
// pixels under alone, so a row holding the pixels found the last time gets the row left then: a
// route laid again over its panel is copied, and only the rows where something under it changed
// (the rider's marker moving) are stroked again.
struct LaidStroke {
    Path path;
    Stroke stroke;
    std::uint32_t frame_width = 0, frame_height = 0;
    float scale = 1.0f;
    PixelBox box;
    bool usable = false;  // all it drew lay inside the box
    std::vector<std::uint32_t> under, after;
    std::uint64_t used = 0;
    [[nodiscard]] std::size_t bytes() const {
        return (under.capacity() + after.capacity()) * sizeof(std::uint32_t) + path.points().size() * sizeof(PointF) +
               path.verbs().size() + 256;
    }
};

// A drawing thread's last strokes: a route with its casing, a few times over.
constexpr std::size_t k_laid_bytes = std::size_t{3} << 19;
constexpr std::size_t k_laid_entries = 16;

std::uint64_t bits_of(float v) {
    std::uint32_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

struct LaidStrokes {
    std::vector<LaidStroke> entries;
    std::size_t bytes = 0;
    std::uint64_t clock = 0;
    // Digests of the strokes laid lately without pixels kept: a stroke is kept from the second time
    // it is laid, so one that changes every frame (a gauge's value arc) costs no copies.
    std::array<std::uint64_t, 16> seen{};
    std::size_t next_seen = 0;

    LaidStroke* find(const Path& path, const Stroke& s, std::uint32_t width, std::uint32_t height, float scale) {
        for (auto& e : entries)
            if (e.frame_width == width && e.frame_height == height && e.scale == scale && e.stroke == s && e.path == path)
                return &e;
        return nullptr;
    }
    // Whether the stroke was laid lately; it is noted as laid now.
    bool seen_before(const Path& path, const Stroke& s, std::uint32_t width, std::uint32_t height, float scale) {
        std::uint64_t h = 0xcbf29ce484222325ull;
        const auto mix = [&h](std::uint64_t v) {
            h = (h ^ v) * 0x100000001b3ull;
            h ^= h >> 29;
        };
        mix(std::uint64_t{width} << 32 | height);
        mix(bits_of(scale) << 32 | bits_of(s.width));
        mix(bits_of(s.colour.r) << 32 | bits_of(s.colour.g));
        mix(bits_of(s.colour.b) << 32 | bits_of(s.colour.a));
        mix(static_cast<std::uint64_t>(s.cap) << 8 | static_cast<std::uint64_t>(s.join));
        for (const auto& p : path.points()) mix(bits_of(p.x) << 32 | bits_of(p.y));
        for (const auto v : path.verbs()) mix(static_cast<std::uint64_t>(v));
        if (std::find(seen.begin(), seen.end(), h) != seen.end()) return true;
        seen[next_seen++ % seen.size()] = h;
        return false;
    }
    LaidStroke* make(std::size_t pixels) {
        return recent_pixels_slot(entries, bytes, pixels, 256, k_laid_bytes, k_laid_entries, 2, clock);
    }
};

// Rows [y0, y1) of the box from `from` (the box's pixels row after row) into the frame's pixels.
void put_rows(std::uint8_t* data, std::size_t stride, const PixelBox& b, std::uint32_t y0, std::uint32_t y1,
              const std::uint32_t* from) {
    const std::size_t n = b.x1 - b.x0;
    for (std::uint32_t y = y0; y < y1; ++y) std::memcpy(data + y * stride + std::size_t{b.x0} * 4, from + (y - b.y0) * n, n * 4);
}

// The frame's rows [y0, y1) of the box into `to`, laid out as put_rows reads it.
void take_rows(const std::uint8_t* data, std::size_t stride, const PixelBox& b, std::uint32_t y0, std::uint32_t y1,
               std::uint32_t* to) {
    const std::size_t n = b.x1 - b.x0;
    for (std::uint32_t y = y0; y < y1; ++y) std::memcpy(to + (y - b.y0) * n, data + y * stride + std::size_t{b.x0} * 4, n * 4);
}

}  // namespace

void CairoFrame::Impl::lay_kept(const Path& path, const Stroke& s, const Path& laid, double reach) {
    cairo_t* c = cr.get();
    const auto plain = [&] {
        emit_path(c, laid);
        cairo_stroke(c);
        check();
    };
    thread_local LaidStrokes strokes;
    ++strokes.clock;
    LaidStroke* e = strokes.find(path, s, width, height, scale);
    if (e && !e->usable) {
        e->used = strokes.clock;
        plain();
        return;
    }
    cairo_surface_t* target = surface.get();
    if (!e) {
        if (!strokes.seen_before(path, s, width, height, scale)) return plain();
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const auto& p : path.points())
            x0 = std::fmin(x0, p.x), y0 = std::fmin(y0, p.y), x1 = std::fmax(x1, p.x), y1 = std::fmax(y1, p.y);
        const PixelBox box = device_box({static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                                         static_cast<float>(y1 - y0)},
                                        reach, scale, width, height);
        if (box.empty()) return plain();
        e = strokes.make(std::size_t{box.x1 - box.x0} * (box.y1 - box.y0));
        if (!e) return plain();
        e->path = path;
        e->stroke = s;
        e->frame_width = width, e->frame_height = height, e->scale = scale;
        e->box = box;
        e->usable = false;  // a slot lent by another stroke keeps nothing of it
        strokes.bytes += e->bytes();
    }
    e->used = strokes.clock;
    const PixelBox& b = e->box;
    cairo_surface_flush(target);
    std::uint8_t* data = cairo_image_surface_get_data(target);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(target));
    const auto whole = [&] {
        take_box(data, stride, b, e->under.data());
        plain();
        cairo_surface_flush(target);
        take_box(data, stride, b, e->after.data());
        e->usable = cairo_status(c) == CAIRO_STATUS_SUCCESS && edge_untouched(b, e->under, e->after);
    };
    if (!e->usable) return whole();
    // The first and last rows whose pixels are not those found the last time.
    const std::size_t n = b.x1 - b.x0;
    std::uint32_t lo = b.y1, hi = b.y0;
    for (std::uint32_t y = b.y0; y < b.y1; ++y)
        if (std::memcmp(e->under.data() + (y - b.y0) * n, data + y * stride + std::size_t{b.x0} * 4, n * 4) != 0) {
            lo = std::min(lo, y);
            hi = y;
        }
    const auto marked = [&] {
        cairo_surface_mark_dirty_rectangle(target, static_cast<int>(b.x0), static_cast<int>(b.y0), static_cast<int>(n),
                                           static_cast<int>(b.y1 - b.y0));
    };
    if (lo == b.y1) {
        put_rows(data, stride, b, b.y0, b.y1, e->after.data());
        return marked();
    }
    // The rows between stroked again alone, clipped to a band of whole device rows across the box:
    // inside such a band Cairo gives every pixel as one plain stroke does, but for its first row,
    // which may come out a level off. The band starts a row early, and that row is put back (or is
    // the box's first, which holds none of the stroke's ink); so is the row after the band, for the
    // same care. A box cut by the frame's edges holds ink on its edge rows and columns, and a scaled
    // frame's rows are not whole units: the whole stroke again.
    const bool cut = b.x0 == 0 || b.y0 == 0 || b.x1 == width || b.y1 == height;
    if (scale != 1.0f || cut) return whole();
    const std::uint32_t top = std::max(lo, b.y0 + 1) - 1, bottom = std::min(hi + 2, b.y1);
    take_rows(data, stride, b, lo, hi + 1, e->under.data());
    put_rows(data, stride, b, b.y0, lo, e->after.data());
    put_rows(data, stride, b, hi + 1, b.y1, e->after.data());
    marked();
    cairo_save(c);
    cairo_new_path(c);
    cairo_rectangle(c, b.x0, top, n, bottom - top);
    cairo_clip(c);
    emit_path(c, laid);
    cairo_stroke(c);
    cairo_restore(c);
    check();
    cairo_surface_flush(target);
    put_rows(data, stride, b, top, lo, e->after.data());
    put_rows(data, stride, b, hi + 1, bottom, e->after.data());
    take_rows(data, stride, b, lo, hi + 1, e->after.data());
    marked();
    e->usable = cairo_status(c) == CAIRO_STATUS_SUCCESS;
}

void CairoFrame::fill(const Path& path, const Rgba& colour) {
    impl_->cleared = false;
    if (path.empty() || !finite_path(path)) return;
    cairo_t* cr = impl_->cr.get();
    cairo_set_source_rgba(cr, channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    emit_path(cr, path);
    cairo_fill(cr);
    impl_->check();
    impl_->add_path_ink(path, 0.0);
}

void CairoFrame::stroke(const Path& path, const Stroke& s) {
    impl_->cleared = false;
    if (path.empty() || !finite_path(path)) return;
    cairo_t* cr = impl_->cr.get();
    if (!apply_stroke(cr, s)) return;
    const Path& laid = s.dash.empty() && path.points().size() >= 64 ? impl_->reduce(path, k_polyline_tolerance / impl_->scale) : path;
    // Ink reaches half the width past the outline, a miter up to its limit of 4, plus the
    // flattening tolerance and a pixel of anti-aliasing.
    const double reach = stroke_reach(s) + 1.5;
    impl_->add_path_ink(path, reach);
    // An opaque stroke is already cheap; a dashed one has gaps the bands need not know about.
    // A long polyline (a route) is laid again frame after frame while its rider moves on: kept.
    const bool see_through = channel(s.colour.a) < 1.0 && s.dash.empty();
    if (see_through || path.points().size() < 64) {
        emit_path(cr, laid);
        if (!see_through || !stroke_in_bands(cr, reach)) cairo_stroke(cr);
        impl_->check();
        return;
    }
    impl_->lay_kept(path, s, laid, reach);
}

namespace {

// Tells the probe of a text just drawn: the device box of its ink and how much of each pixel its
// letters cover, drawn again alone into a mask.
void tell_probe(text_probe::Probe& probe, cairo_t* cr, const TextRun& run, const RectF& ink) {
    double x0 = ink.x, y0 = ink.y, x1 = ink.x + ink.w, y1 = ink.y + ink.h;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    text_probe::DrawnText t;
    t.content = run.content;
    t.x0 = static_cast<int>(std::floor(std::fmin(x0, x1))), t.y0 = static_cast<int>(std::floor(std::fmin(y0, y1)));
    t.x1 = static_cast<int>(std::ceil(std::fmax(x0, x1))), t.y1 = static_cast<int>(std::ceil(std::fmax(y0, y1)));
    if (t.x1 <= t.x0 || t.y1 <= t.y0 || t.x1 - t.x0 > 8192 || t.y1 - t.y0 > 8192) return;
    double ux = 0, uy = run.size;
    cairo_user_to_device_distance(cr, &ux, &uy);
    t.size = static_cast<float>(std::hypot(ux, uy));
    t.cap_height = t.size * text::cap_height_em(run.font);
    t.colour = {static_cast<float>(channel(run.colour.r)), static_cast<float>(channel(run.colour.g)),
                static_cast<float>(channel(run.colour.b)), static_cast<float>(channel(run.colour.a))};
    const int w = t.x1 - t.x0, h = t.y1 - t.y0;
    SurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
    ContextPtr m(cairo_create(mask.get()));
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    matrix.x0 -= t.x0, matrix.y0 -= t.y0;
    cairo_set_matrix(m.get(), &matrix);
    cairo_set_source_rgba(m.get(), 0, 0, 0, 1);
    TextRun opaque = run;
    opaque.colour.a = 1.0f;
    (void)text::draw_text_run(m.get(), opaque, nullptr);
    cairo_surface_flush(mask.get());
    const unsigned char* data = cairo_image_surface_get_data(mask.get());
    const int stride = cairo_image_surface_get_stride(mask.get());
    t.coverage.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) std::memcpy(&t.coverage[static_cast<std::size_t>(y) * w], data + y * stride, w);
    probe.drawn(std::move(t));
}

}  // namespace

namespace {

// A text filled by one thread at one place on a frame of one size: its run, a device box holding
// its ink with room to spare, and the pixels found there and left there. Filling is a function of
// the pixels under alone, so over the same pixels as the last time the same run gives the pixels
// it left then: a label over the same casing, frame after frame, is copied instead of composited.
struct FilledText {
    TextRun run;
    std::string family;  // the run's named family, owned: the run only borrows it
    bool named = false;
    std::uint32_t frame_width = 0, frame_height = 0;
    float scale = 1.0f;
    PixelBox box;
    std::optional<RectF> ink;
    bool usable = false;  // all it drew lay inside the box
    std::vector<std::uint32_t> under, after;
    std::uint64_t used = 0;
    [[nodiscard]] std::size_t bytes() const {
        return (under.capacity() + after.capacity()) * sizeof(std::uint32_t) + run.content.capacity() + family.capacity() + 256;
    }
};

// A drawing thread's last texts: a few frames' worth of labels and readings.
constexpr std::size_t k_filled_bytes = std::size_t{2} << 20;
constexpr std::size_t k_filled_entries = 128;

struct FilledTexts {
    std::vector<FilledText> entries;
    std::size_t bytes = 0;
    std::uint64_t clock = 0;

    FilledText* find(const TextRun& run, std::uint32_t width, std::uint32_t height, float scale) {
        for (auto& e : entries) {
            if (e.frame_width != width || e.frame_height != height || e.scale != scale) continue;
            // Pointed again at its own copy of the name, which moves with the entry.
            if (e.named) e.run.font.family = std::string_view(e.family);
            if (e.run == run) return &e;
        }
        return nullptr;
    }
    // Room for a text of `pixels` pixels, the least recently used going first; its storage is
    // lent by the last of them.
    FilledText* make(std::size_t pixels) {
        return recent_pixels_slot(entries, bytes, pixels, 256, k_filled_bytes, k_filled_entries, 4, clock);
    }
};

}  // namespace

namespace {

std::optional<RectF> fill_plain(cairo_t* cr, const TextRun& run) {
    cairo_set_source_rgba(cr, channel(run.colour.r), channel(run.colour.g), channel(run.colour.b), channel(run.colour.a));
    return text::draw_text_run(cr, run, nullptr);
}

// The letters filled and stroked as one opaque shape, then laid down at the run's alpha: a
// translucent run is no denser where its stroke lies over its own fill.
std::optional<RectF> fill_emboldened(cairo_t* cr, const TextRun& run) {
    const auto box = text::ink_box(run);
    if (!box || !std::isfinite(run.embolden)) return fill_plain(cr, run);
    const double reach = 0.5 * run.embolden + 1.0;
    cairo_save(cr);
    // The group spans the letters alone, not the whole frame.
    cairo_rectangle(cr, box->x - reach, box->y - reach, box->w + 2 * reach, box->h + 2 * reach);
    cairo_clip(cr);
    cairo_push_group(cr);
    const Rgba opaque{run.colour.r, run.colour.g, run.colour.b, 1.0f};
    cairo_set_source_rgba(cr, channel(opaque.r), channel(opaque.g), channel(opaque.b), 1.0);
    const auto ink = text::draw_text_run(cr, run, nullptr);
    const Stroke widen(opaque, run.embolden, LineCap::Round, LineJoin::Round);
    if (apply_stroke(cr, widen)) (void)text::draw_text_run(cr, run, &widen);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, channel(run.colour.a));
    cairo_restore(cr);
    return ink;
}

}  // namespace

void CairoFrame::fill_text(const TextRun& run) {
    if (text_probe::hidden()) return;
    impl_->cleared = false;
    cairo_t* cr = impl_->cr.get();
    const auto draw = [&] {
        const auto ink = run.embolden > 0.0f ? fill_emboldened(cr, run) : fill_plain(cr, run);
        if (ink) {
            impl_->add_ink(ink->x, ink->y, ink->x + ink->w, ink->y + ink->h, 0.0);
            if (auto* probe = text_probe::current()) tell_probe(*probe, cr, run, *ink);
        }
        impl_->check();
        return ink;
    };
    // A probe sees every text drawn.
    if (text_probe::current()) {
        draw();
        return;
    }
    thread_local FilledTexts texts;
    ++texts.clock;
    cairo_surface_t* surface = impl_->surface.get();
    FilledText* e = texts.find(run, impl_->width, impl_->height, impl_->scale);
    if (e && !e->usable) {
        e->used = texts.clock;
        draw();
        return;
    }
    if (e) {
        e->used = texts.clock;
        cairo_surface_flush(surface);
        std::uint8_t* data = cairo_image_surface_get_data(surface);
        const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
        if (box_holds(data, stride, e->box, e->under.data())) {
            const std::size_t n = e->box.x1 - e->box.x0;
            const std::uint32_t* from = e->after.data();
            for (std::uint32_t y = e->box.y0; y < e->box.y1; ++y, from += n)
                std::memcpy(data + y * stride + std::size_t{e->box.x0} * 4, from, n * 4);
            cairo_surface_mark_dirty_rectangle(surface, static_cast<int>(e->box.x0), static_cast<int>(e->box.y0),
                                               static_cast<int>(n), static_cast<int>(e->box.y1 - e->box.y0));
            if (e->ink) impl_->add_ink(e->ink->x, e->ink->y, e->ink->x + e->ink->w, e->ink->y + e->ink->h, 0.0);
            return;
        }
    } else {
        // Two logical pixels past its measured ink, and the two device pixels device_box adds.
        const auto ink = text::ink_box(run);
        const PixelBox box = ink ? device_box(*ink, 2.0, impl_->scale, impl_->width, impl_->height) : PixelBox{};
        if (box.empty()) {
            draw();
            return;
        }
        e = texts.make(std::size_t{box.x1 - box.x0} * (box.y1 - box.y0));
        if (!e) {
            draw();
            return;
        }
        e->run = run;
        e->named = false;
        if (const auto* family = std::get_if<std::string_view>(&run.font.family)) {
            e->family = std::string(*family);
            e->named = true;
            e->run.font.family = std::string_view(e->family);
        }
        e->frame_width = impl_->width, e->frame_height = impl_->height, e->scale = impl_->scale;
        e->box = box;
        e->used = texts.clock;
        texts.bytes += e->bytes();
    }
    cairo_surface_flush(surface);
    take_box(cairo_image_surface_get_data(surface), static_cast<std::size_t>(cairo_image_surface_get_stride(surface)), e->box,
             e->under.data());
    e->ink = draw();
    cairo_surface_flush(surface);
    take_box(cairo_image_surface_get_data(surface), static_cast<std::size_t>(cairo_image_surface_get_stride(surface)), e->box,
             e->after.data());
    e->usable = cairo_status(cr) == CAIRO_STATUS_SUCCESS && edge_untouched(e->box, e->under, e->after);
}

void CairoFrame::stroke_text_outlines(const TextRun& run, const Stroke& s) {
    if (text_probe::hidden()) return;
    impl_->cleared = false;
    cairo_t* cr = impl_->cr.get();
    if (!apply_stroke(cr, s)) return;
    if (const auto ink = text::draw_text_run(cr, run, &s))
        impl_->add_ink(ink->x, ink->y, ink->x + ink->w, ink->y + ink->h, stroke_reach(s));
    impl_->check();
}

void CairoFrame::draw_image(const ImageRef& image, const RectF& dst, const ImageOptions& options) {
    impl_->cleared = false;
    if (!image.data || image.width == 0 || image.height == 0 || image.width > k_max_side || image.height > k_max_side) return;
    if (image.stride < image.width * 4) return;
    if (!std::isfinite(dst.x) || !std::isfinite(dst.y) || !std::isfinite(dst.w) || !std::isfinite(dst.h)) return;
    if (dst.w == 0 || dst.h == 0) return;
    const double opacity = channel(options.opacity);
    if (opacity <= 0) return;

    // Cairo wants premultiplied B, G, R, A; convert other layouts into a scratch copy.
    std::vector<std::uint8_t> scratch;
    const std::uint8_t* src = image.data;
    int stride = static_cast<int>(image.stride);
    if (image.format != PixelFormat::Bgra8Premultiplied || image.stride % 4 != 0) {
        stride = static_cast<int>(image.width) * 4;
        scratch.resize(static_cast<size_t>(stride) * image.height);
        for (std::uint32_t y = 0; y < image.height; ++y) {
            const std::uint8_t* in = image.data + static_cast<size_t>(y) * image.stride;
            std::uint8_t* out = scratch.data() + static_cast<size_t>(y) * stride;
            for (std::uint32_t x = 0; x < image.width; ++x, in += 4, out += 4) {
                if (image.format == PixelFormat::Bgra8Premultiplied) {
                    out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = in[3];
                    continue;
                }
                const unsigned a = in[3];
                unsigned r = in[0], g = in[1], b = in[2];
                if (image.format == PixelFormat::Rgba8Straight) {
                    r = (r * a + 127) / 255;
                    g = (g * a + 127) / 255;
                    b = (b * a + 127) / 255;
                }
                out[0] = static_cast<std::uint8_t>(std::min(b, a));
                out[1] = static_cast<std::uint8_t>(std::min(g, a));
                out[2] = static_cast<std::uint8_t>(std::min(r, a));
                out[3] = static_cast<std::uint8_t>(a);
            }
        }
        src = scratch.data();
    }
    SurfacePtr img(cairo_image_surface_create_for_data(const_cast<std::uint8_t*>(src), CAIRO_FORMAT_ARGB32,
                                                       static_cast<int>(image.width), static_cast<int>(image.height), stride));
    if (cairo_surface_status(img.get()) != CAIRO_STATUS_SUCCESS) return;

    {
        // The destination turned about its centre. Filtering blends a source pixel's worth past
        // its edges.
        const double angle = std::isfinite(options.rotation_rad) ? options.rotation_rad : 0.0;
        const double c = std::fabs(std::cos(angle)), sn = std::fabs(std::sin(angle));
        const double hw = 0.5 * (std::fabs(dst.w) * c + std::fabs(dst.h) * sn),
                     hh = 0.5 * (std::fabs(dst.w) * sn + std::fabs(dst.h) * c);
        const double cx = dst.x + dst.w / 2.0, cy = dst.y + dst.h / 2.0;
        const double source_pixel = std::fmax(std::fabs(dst.w) / image.width, std::fabs(dst.h) / image.height);
        impl_->add_ink(cx - hw, cy - hh, cx + hw, cy + hh, 1.0 + source_pixel);
    }
    cairo_t* cr = impl_->cr.get();
    cairo_save(cr);
    cairo_translate(cr, dst.x + dst.w / 2.0, dst.y + dst.h / 2.0);
    if (std::isfinite(options.rotation_rad)) cairo_rotate(cr, options.rotation_rad);
    const bool rounded = options.corner_radii != std::array<float, 4>{};
    if (rounded) {
        emit_path(cr, Path::rounded_rectangle({-dst.w / 2.0f, -dst.h / 2.0f, dst.w, dst.h}, options.corner_radii));
        cairo_clip(cr);
    }
    cairo_scale(cr, dst.w / image.width, dst.h / image.height);
    cairo_set_source_surface(cr, img.get(), -(image.width / 2.0), -(image.height / 2.0));
    cairo_pattern_set_filter(cairo_get_source(cr),
                             options.filter == ImageFilter::Nearest ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, opacity);
    cairo_restore(cr);
    impl_->check();
    // The source surface points at scratch or caller memory: drop Cairo's reference before they go.
    cairo_surface_finish(img.get());
}

void CairoFrame::clear() {
    // Only the ink box can hold anything but transparent pixels: wipe that. Cairo's own clear would
    // also mark the surface as blank and then composite the next shape by a shortcut that rounds
    // its edges differently; wiping the memory keeps every shape on one path, so a frame drawn after
    // others has the pixels of the same frame drawn on a new one.
    if (!impl_->ink.empty() && !impl_->pristine) {
        cairo_surface_t* s = impl_->surface.get();
        cairo_surface_flush(s);
        std::uint8_t* data = cairo_image_surface_get_data(s);
        const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(s));
        for (const PixelBox& box : impl_->boxes) {
            const std::size_t bytes = std::size_t{box.x1 - box.x0} * 4;
            if (box.x0 == 0 && box.x1 == impl_->width && stride == bytes) {
                std::memset(data + box.y0 * stride, 0, stride * (box.y1 - box.y0));
            } else {
                for (std::uint32_t y = box.y0; y < box.y1; ++y)
                    std::memset(data + y * stride + std::size_t{box.x0} * 4, 0, bytes);
            }
        }
        cairo_surface_mark_dirty(s);
    }
    impl_->cleared = true;
    impl_->no_ink();
}

bool CairoFrame::cleared() const { return impl_->cleared; }

void CairoFrame::set_device_scale(float scale) {
    if (!std::isfinite(scale) || scale <= 0) return;
    impl_->scale = scale;
    cairo_surface_set_device_scale(impl_->surface.get(), scale, scale);
    // The context keeps the transform of the scale it was made with.
    impl_->cr.reset(cairo_create(impl_->surface.get()));
}

float CairoFrame::device_scale() const { return impl_->scale; }

PixelView CairoFrame::pixels() {
    // The caller may write through the view.
    impl_->pristine = false;
    cairo_surface_flush(impl_->surface.get());
    auto* s = impl_->surface.get();
    return {cairo_image_surface_get_data(s), impl_->width, impl_->height,
            static_cast<std::uint32_t>(cairo_image_surface_get_stride(s))};
}

void CairoFrame::mark_dirty() {
    impl_->cleared = false;
    impl_->all_ink();
    cairo_surface_mark_dirty(impl_->surface.get());
}

void CairoFrame::mark_dirty(const PixelBox& written) {
    impl_->cleared = false;
    impl_->add_ink({std::min(written.x0, impl_->width), std::min(written.y0, impl_->height), std::min(written.x1, impl_->width),
                    std::min(written.y1, impl_->height)});
    cairo_surface_mark_dirty(impl_->surface.get());
}

void CairoFrame::mark_transparent() {
    impl_->cleared = false;
    impl_->no_ink();
    cairo_surface_mark_dirty(impl_->surface.get());
}

PixelBox CairoFrame::ink_bounds() const { return impl_->ink; }

std::span<const PixelBox> CairoFrame::ink_boxes() const { return impl_->boxes; }

Status CairoFrame::write_png(const std::string& path) {
    cairo_surface_flush(impl_->surface.get());
    const auto status = cairo_surface_write_to_png(impl_->surface.get(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        return fail(fmt::format("Could not write PNG {}: {}", path, cairo_status_to_string(status)));
    return ok();
}

Result<PreviewFrame> PreviewFrame::create(std::uint32_t width, std::uint32_t height) {
    auto impl = make_owned(width, height);
    if (!impl) return tl::unexpected(impl.error());
    return PreviewFrame(std::move(*impl));
}

Result<PreviewFrame> PreviewFrame::wrap(std::uint8_t* data, std::uint32_t width, std::uint32_t height, std::uint32_t stride) {
    auto impl = make_wrapped(data, width, height, stride);
    if (!impl) return tl::unexpected(impl.error());
    return PreviewFrame(std::move(*impl));
}

Result<ExportFrame> ExportFrame::create(std::uint32_t width, std::uint32_t height) {
    auto impl = make_owned(width, height);
    if (!impl) return tl::unexpected(impl.error());
    return ExportFrame(std::move(*impl));
}

Result<ExportFrame> ExportFrame::wrap(std::uint8_t* data, std::uint32_t width, std::uint32_t height, std::uint32_t stride) {
    auto impl = make_wrapped(data, width, height, stride);
    if (!impl) return tl::unexpected(impl.error());
    return ExportFrame(std::move(*impl));
}

}  // namespace corvanta::compositor::drawing
