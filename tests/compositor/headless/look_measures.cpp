/*
 * Draws overlay elements into an in-memory frame and measures what a reader would see of them:
 * contrast, gaps, touching texts and letter heights. AnalysedFrame passes each drawing call on to
 * the real frame and compares pixels before and after it, so every call leaves an OpInk listing
 * the pixels it changed. classify() must run once all calls are recorded, because it judges an
 * operation by what was drawn after it; it sets the mark and group fields that mark_contrast() and
 * words() read. draw_canvas() runs that whole sequence, and the free functions below work on its
 * results. Pixels are passed around as indices y * width + x, so the width given to a measure must
 * be that of the frame drawn.
 */
#include "look_measures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <limits>
#include <map>
#include <mutex>
#include <variant>

#include "compositor/headless/overlay_drawing.h"

namespace corvanta::compositor::headless::measures {

namespace {

namespace ls = tools::look_sheet;

// A change below this (of 255, in any channel) is rounding, not ink.
constexpr int kChanged = 6;

// Takes its own copy because nth_element reorders it. The list must not be empty, as the middle
// element is read unconditionally. With an even count this is the upper of the two middle values:
// for four values, index 2 of the sorted order.
template <typename T>
T median(std::vector<T> v) {
    const auto mid = v.begin() + std::ptrdiff_t(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// The alpha is also kept apart in colour_alpha, which is the value classify() tests.
OpInk op_of(OpInk::Kind kind, std::optional<drawing::TextRun> run, drawing::Rgba colour) {
    OpInk op;
    op.kind = kind;
    op.run = std::move(run);
    op.colour = colour;
    op.colour_alpha = colour.a;
    return op;
}

// Whether two sorted pixel lists of a frame that wide have pixels side by side.
bool touching(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, std::uint32_t width,
              std::vector<bool>& scratch) {
    // scratch must come in all false and have a slot for each pixel of the frame. It is handed
    // back all false, so one buffer can serve many calls without being cleared in full.
    for (const auto p : a) scratch[p] = true;
    bool found = false;
    for (const auto p : b) {
        const std::int64_t x = p % width;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx) {
                const std::int64_t q = std::int64_t(p) + std::int64_t(dy) * width + dx;
                // The column test stops a wrap to the neighbouring row: at width 100, pixel 100 is
                // column 0 of row 1, and one step left would be index 99, the far end of row 0. An
                // offset of 0,0 is tried too, so a shared pixel counts as touching.
                if (x + dx < 0 || x + dx >= std::int64_t(width) || q < 0 || q >= std::int64_t(scratch.size())) continue;
                found = scratch[std::size_t(q)];
            }
        if (found) break;
    }
    for (const auto p : a) scratch[p] = false;
    return found;
}

}  // namespace

// Returns a copy of the first element of that type in the layout, or nullopt when there is none.
std::optional<compositor::layout::OverlayElement> element_of(tools::look_sheet::Layout layout,
                                                             compositor::layout::OverlayType type) {
    for (auto& e : ls::every_element(layout))
        if (e.overlay_type == type) return e;
    return std::nullopt;
}

// Takes over the frame. The region is in frame pixels with x1 and y1 exclusive, and must lie
// within the frame since record() copies its rows unchecked. Changes outside it are drawn but not
// recorded.
AnalysedFrame::AnalysedFrame(drawing::ExportFrame frame, drawing::PixelBox region) : frame_(std::move(frame)), region_(region) {}

// Saves the region, lets the callback draw on the real frame, then compares the two byte by byte.
// The difference of a pixel is its largest change in any of the four channels. Drawing something
// that leaves the pixels as they were therefore yields an operation with no ink, yet it still gets
// its place in ops_, so indices follow the drawing order.
template <typename Draw>
void AnalysedFrame::record(OpInk op, Draw&& draw) {
    const auto px = frame_.pixels();
    const std::uint32_t rw = region_.x1 - region_.x0;
    before_.resize(std::size_t(rw) * (region_.y1 - region_.y0) * 4);
    for (std::uint32_t y = region_.y0; y < region_.y1; ++y)
        std::copy_n(px.data + std::size_t(y) * px.stride + std::size_t(region_.x0) * 4, std::size_t(rw) * 4,
                    &before_[std::size_t(y - region_.y0) * rw * 4]);
    draw(frame_);
    const auto after = frame_.pixels();
    std::vector<std::pair<std::uint32_t, int>> changed;
    int largest = 0;
    for (std::uint32_t y = region_.y0; y < region_.y1; ++y) {
        const std::uint8_t* a = after.data + std::size_t(y) * after.stride + std::size_t(region_.x0) * 4;
        const std::uint8_t* b = &before_[std::size_t(y - region_.y0) * rw * 4];
        for (std::uint32_t x = 0; x < rw; ++x) {
            int d = 0;
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(a[x * 4 + c]) - int(b[x * 4 + c])));
            if (d < kChanged) continue;
            // The index counts from the frame's origin, not the region's, and uses the width
            // rather than the stride. Going row by row keeps each list in ascending order.
            changed.emplace_back(y * after.width + region_.x0 + x, d);
            largest = std::max(largest, d);
        }
    }
    op.underlay = underlay_;
    for (const auto& [i, d] : changed) {
        op.pixels.push_back(i);
        // The core is the solid part of the ink, without soft edges: at least half the largest
        // change and at least 12. With a largest change of 200, pixels from 100 up belong; with a
        // largest change of 10 the core stays empty, and classify() then never makes the operation
        // a mark.
        if (2 * d >= largest && d >= 2 * kChanged) op.core.push_back(i);
    }
    ops_.push_back(std::move(op));
}

void AnalysedFrame::fill(const drawing::Path& path, const drawing::Rgba& colour) {
    record(op_of(OpInk::Kind::Fill, std::nullopt, colour), [&](drawing::DrawTarget& f) { f.fill(path, colour); });
}

void AnalysedFrame::stroke(const drawing::Path& path, const drawing::Stroke& stroke) {
    record(op_of(OpInk::Kind::Stroke, std::nullopt, stroke.colour), [&](drawing::DrawTarget& f) { f.stroke(path, stroke); });
}

void AnalysedFrame::fill_text(const drawing::TextRun& run) {
    record(op_of(OpInk::Kind::Text, run, run.colour), [&](drawing::DrawTarget& f) { f.fill_text(run); });
}

void AnalysedFrame::stroke_text_outlines(const drawing::TextRun& run, const drawing::Stroke& stroke) {
    record(op_of(OpInk::Kind::TextOutline, run, stroke.colour),
           [&](drawing::DrawTarget& f) { f.stroke_text_outlines(run, stroke); });
}

void AnalysedFrame::draw_image(const drawing::ImageRef& image, const drawing::RectF& dst, const drawing::ImageOptions& options) {
    // An image has no single colour, so it is recorded as white with its opacity as alpha.
    record(op_of(OpInk::Kind::Image, std::nullopt, drawing::Rgba{1, 1, 1, options.opacity}),
           [&](drawing::DrawTarget& f) { f.draw_image(image, dst, options); });
}

// Decides which operations are marks, meaning ink that is there to be read, and then groups
// neighbouring shapes. The first loop has to go in drawing order: an earlier shape sets shading[j]
// for later ones, which must be known before j is reached.
void AnalysedFrame::classify() {
    const auto px = frame_.pixels();
    const std::size_t n = std::size_t(px.width) * px.height;
    // The last operation that changed each pixel most; an outline drawn over a text is no ink
    // the text lies under.
    std::vector<std::int32_t> top_core(n, -1);
    // Going forward lets later operations overwrite earlier ones, so each entry ends as the index
    // of the last one whose core covers that pixel, or -1.
    for (std::size_t i = 0; i < ops_.size(); ++i)
        if (ops_[i].kind != OpInk::Kind::TextOutline && !ops_[i].underlay)
            for (const auto p : ops_[i].core) top_core[p] = std::int32_t(i);
    std::vector<bool> inside(n);
    // Drawn within an earlier shape in about its colour: shading of that shape, not a mark.
    std::vector<bool> shading(ops_.size());
    const auto alike = [](const drawing::Rgba& a, const drawing::Rgba& b) {
        return std::fabs(a.r - b.r) <= 0.12f && std::fabs(a.g - b.g) <= 0.12f && std::fabs(a.b - b.b) <= 0.12f;
    };
    // Here the far edges are inclusive, unlike in the free box_of() below. The caller needs an
    // operation with pixels, which a non-empty core guarantees.
    const auto box_of = [&](const OpInk& op) {
        std::uint32_t x0 = ~0u, y0 = ~0u, x1 = 0, y1 = 0;
        for (const auto p : op.pixels) {
            const std::uint32_t x = p % px.width, y = p / px.width;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        return std::array<std::uint32_t, 4>{x0, y0, x1, y1};
    };
    for (std::size_t i = 0; i < ops_.size(); ++i) {
        OpInk& op = ops_[i];
        // Black or near-black shapes are shades, backdrops and outlines, never what is read.
        const double lum = 0.2126 * op.colour.r + 0.7152 * op.colour.g + 0.0722 * op.colour.b;
        // Text is let through whatever its luminance, so dark lettering can be a mark; shapes must
        // be brighter than 0.03. The luminance weighs the colour components as they are, without
        // the sRGB conversion that luminance() does.
        op.mark = !op.underlay && !shading[i] && op.kind != OpInk::Kind::TextOutline && op.kind != OpInk::Kind::Image &&
                  op.colour_alpha >= 0.45f && !op.core.empty() && (op.run || lum > 0.03);
        if (!op.mark) continue;
        // A dark copy of the text drawn next, a pixel or two off: its drop shadow.
        if (op.run && lum <= 0.03 && i + 1 < ops_.size() && ops_[i + 1].run && ops_[i + 1].run->content == op.run->content) {
            op.mark = false;
            continue;
        }
        // The rim of a shape drawn before it: part of that plate.
        if (op.kind == OpInk::Kind::Stroke) {
            const auto b = box_of(op);
            bool rim = false;
            for (std::size_t j = 0; j < i && !rim; ++j) {
                if (ops_[j].kind != OpInk::Kind::Fill || ops_[j].pixels.size() < 200) continue;
                const auto c = box_of(ops_[j]);
                const auto near = [](std::uint32_t a, std::uint32_t b) { return (a > b ? a - b : b - a) <= 3; };
                // All four edges must agree within 3 pixels, which allows for half the stroke's
                // width falling outside the fill.
                rim = near(b[0], c[0]) && near(b[1], c[1]) && near(b[2], c[2]) && near(b[3], c[3]);
            }
            if (rim) {
                op.mark = false;
                continue;
            }
        }
        // Mostly under later ink: an underlay, outline or shadow.
        const auto under =
            std::count_if(op.pixels.begin(), op.pixels.end(), [&](std::uint32_t p) { return top_core[p] > std::int32_t(i); });
        // Half is enough: of 100 changed pixels, 50 under the core of later operations end the
        // mark. Since top_core leaves out text outlines and underlays, those cannot hide anything.
        if (2 * std::size_t(under) >= op.pixels.size()) {
            op.mark = false;
            continue;
        }
        // A plate: some later mark lies within it.
        if (op.pixels.size() < 200) continue;
        for (const auto p : op.pixels) inside[p] = true;
        bool plate = false;
        for (std::size_t j = i + 1; j < ops_.size(); ++j) {
            const auto& later = ops_[j];
            // The shape must have at least twice the pixels of the later core, and the test below
            // asks for four fifths of that core inside it. A core of 100 pixels thus needs a shape
            // of 200 or more with at least 80 of them within.
            if (later.underlay || later.core.empty() || op.pixels.size() < 2 * later.core.size()) continue;
            const auto in = std::count_if(later.core.begin(), later.core.end(), [&](std::uint32_t p) { return inside[p]; });
            if (5 * std::size_t(in) < 4 * later.core.size()) continue;
            // Text of a similar colour still makes a plate, since it is there to be read. A
            // similar shape is only shading, which leaves the shape beneath it a mark and bars the
            // later one from becoming one.
            if (!later.run && alike(later.colour, op.colour))
                shading[j] = true;
            else
                plate = true;
        }
        if (plate) op.mark = false;
        // inside must be all false again for the next shape, and for touching(), which borrows it
        // as scratch below.
        for (const auto p : op.pixels) inside[p] = false;
    }
    std::optional<std::size_t> previous;
    for (std::size_t i = 0; i < ops_.size(); ++i) {
        OpInk& op = ops_[i];
        op.group = i;
        if (!op.mark) continue;
        // Only marks that follow each other directly, both without text, are joined. The group is
        // passed along the chain: if marks 3, 5 and 6 touch in turn, all get group 3, the index of
        // the first. A text between two shapes keeps them apart, as it becomes the previous mark.
        if (previous && !op.run && !ops_[*previous].run && touching(ops_[*previous].pixels, op.pixels, px.width, inside))
            op.group = ops_[*previous].group;
        previous = i;
    }
}

// Returns the whole frame, not just the region, with rows packed tightly. Pixel p of an ink list
// then starts at byte 4 * p, which ink_contrast() relies on.
std::vector<std::uint8_t> AnalysedFrame::rgba() {
    const auto px = frame_.pixels();
    std::vector<std::uint8_t> out(std::size_t(px.width) * px.height * 4);
    for (std::uint32_t y = 0; y < px.height; ++y)
        for (std::uint32_t x = 0; x < px.width; ++x) {
            const std::uint8_t* p = px.data + std::size_t(y) * px.stride + std::size_t(x) * 4;  // B, G, R, A
            std::uint8_t* q = &out[(std::size_t(y) * px.width + x) * 4];
            q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = p[3];
        }
    return out;
}

// Draws the element alone on a canvas, so no other element can cover it or add ink. Returns
// nullopt in the same cases as draw_canvas().
std::optional<ElementDrawing> draw_element(const layout::OverlayElement& element, std::uint8_t look, const ls::Ride& ride,
                                           ls::Shape shape, bool long_names, bool imperial) {
    return draw_canvas(ls::canvas_for({element}, look, ride, shape, long_names, imperial), ride, shape);
}

// Draws twice: first plainly to find where there is ink, then through an AnalysedFrame limited to
// that area, which spares record() from copying and comparing the full frame for each operation.
// Returns nullopt when a frame cannot be created or when nothing was drawn.
std::optional<ElementDrawing> draw_canvas(const overlay::OverlayCanvas& canvas, const ls::Ride& ride, ls::Shape shape) {
    const auto inputs = ls::drawing_inputs(canvas, ride);
    SegmentStateRef segments;
    const FrameInputs frame = ls::frame_inputs(canvas, ride, segments);
    // Where it draws, from a first drawing.
    auto first = drawing::ExportFrame::create(std::uint32_t(shape.width), std::uint32_t(shape.height));
    if (!first) return std::nullopt;
    OverlayFrameState state;
    draw_export_overlays(inputs, state, frame, *first, OverlayPass::Composite);
    const auto px = first->pixels();
    // Starts inside out, so that the first inked pixel sets all four edges and a frame without ink
    // leaves the box empty.
    drawing::PixelBox ink{px.width, px.height, 0, 0};
    for (std::uint32_t y = 0; y < px.height; ++y)
        for (std::uint32_t x = 0; x < px.width; ++x)
            if (px.data[std::size_t(y) * px.stride + x * 4 + 3] != 0)
                ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1), std::max(ink.y1, y + 1)};
    if (ink.empty()) return std::nullopt;
    // Four pixels of margin, clamped to the frame. The coordinates are unsigned, so the lower
    // edges are tested before subtracting: ink from column 2 to 50 gives a region from 0 to 54.
    const drawing::PixelBox region{ink.x0 >= 4 ? ink.x0 - 4 : 0, ink.y0 >= 4 ? ink.y0 - 4 : 0, std::min(px.width, ink.x1 + 4),
                                   std::min(px.height, ink.y1 + 4)};
    auto second = drawing::ExportFrame::create(std::uint32_t(shape.width), std::uint32_t(shape.height));
    if (!second) return std::nullopt;
    ElementDrawing out;
    out.frame = std::make_unique<AnalysedFrame>(std::move(*second), region);
    // A fresh state, so that the second drawing does not start from what the first one left behind
    // and covers the same area.
    OverlayFrameState again;
    draw_export_overlays(inputs, again, frame, *out.frame, OverlayPass::Composite);
    out.frame->classify();
    out.rgba = out.frame->rgba();
    return out;
}

// Measures the height of a capital H in pixels by drawing one and counting rows, and remembers it
// per font and size. The result is a whole number of rows, or 0 when no frame could be created or
// no pixel was solid enough; a 0 is remembered as well.
float cap_height(const drawing::TextRun& run) {
    static std::mutex guard;
    static std::map<std::string, float> known;  // guarded by `guard`
    const std::string family = std::visit(
        [](const auto& f) {
            if constexpr (std::is_same_v<std::decay_t<decltype(f)>, std::string_view>)
                return std::string(f);
            else
                return fmt::format("generic{}", int(f));
        },
        run.font.family);
    // Only what shapes the letter goes into the key. Colour, position, alignment and maximum width
    // are overridden below, so they cannot alter the result.
    const std::string key = fmt::format("{}/{}/{}/{}", family, int(run.font.weight), int(run.font.style), run.size);
    {
        // The lock is released before drawing, so measuring one font does not hold up other
        // threads. Two threads may then measure the same font at once, and each stores its result
        // under the same key.
        std::lock_guard lock(guard);
        if (const auto it = known.find(key); it != known.end()) return it->second;
    }
    // Room for twice the text size plus a margin of 4 on each side: a size of 20 gives a frame of
    // 48 by 48.
    const auto side = std::uint32_t(std::ceil(run.size * 2.0f)) + 8;
    auto frame = drawing::ExportFrame::create(side, side);
    float height = 0.0f;
    if (frame) {
        drawing::TextRun h = run;
        h.content = "H";
        h.position = {4.0f, 4.0f};
        h.colour = {1, 1, 1, 1};
        h.h_align = drawing::HAlign::Left;
        h.v_align = drawing::VAlign::Top;
        h.max_width = std::numeric_limits<float>::infinity();
        frame->fill_text(h);
        const auto px = frame->pixels();
        int top = -1, bottom = -1;
        for (std::uint32_t y = 0; y < px.height; ++y)
            for (std::uint32_t x = 0; x < px.width; ++x)
                if (px.data[std::size_t(y) * px.stride + x * 4 + 3] >= 128) {
                    if (top < 0) top = int(y);
                    bottom = int(y);
                    break;
                }
        if (top >= 0) height = float(bottom - top + 1);
    }
    std::lock_guard lock(guard);
    known[key] = height;
    return height;
}

// Relative luminance as WCAG uses it: the sRGB bytes are made linear, then weighted, giving 0 for
// black and 1 for white.
double luminance(const std::array<std::uint8_t, 3>& rgb) {
    const auto lin = [](std::uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(rgb[0]) + 0.7152 * lin(rgb[1]) + 0.0722 * lin(rgb[2]);
}

double contrast_ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Compares the median luminance of the core with that of the ring of pixels just around the ink,
// both laid over the backdrop first. Medians keep a few stray pixels from deciding the result.
// taken needs an entry for each pixel of the image, non-zero where there is ink, including the ink
// being measured. Returns nullopt when the core is empty or no free pixel borders the ink.
std::optional<double> ink_contrast(const std::vector<std::uint8_t>& rgba, int width, int height,
                                   const std::vector<std::uint32_t>& core, const std::vector<std::uint32_t>& pixels,
                                   const std::vector<std::uint8_t>& taken, ls::Backdrop backdrop) {
    const auto lum_at = [&](std::uint32_t p) {
        const int x = int(p % std::uint32_t(width)), y = int(p / std::uint32_t(width));
        return luminance(ls::over(&rgba[std::size_t(p) * 4], ls::backdrop_at(backdrop, x, y, width, height)));
    };
    std::vector<double> inner, around;
    for (const auto p : core) inner.push_back(lum_at(p));
    std::vector<bool> seen(taken.size());
    for (const auto p : pixels) {
        const int x = int(p % std::uint32_t(width)), y = int(p / std::uint32_t(width));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int qx = x + dx, qy = y + dy;
                if (qx < 0 || qy < 0 || qx >= width || qy >= height) continue;
                const auto q = std::uint32_t(qy) * std::uint32_t(width) + std::uint32_t(qx);
                // Ink of any mark is no background, and seen makes a pixel count once however many
                // inked neighbours it has.
                if (taken[q] != 0 || seen[q]) continue;
                seen[q] = true;
                around.push_back(lum_at(q));
            }
    }
    if (inner.empty() || around.empty()) return std::nullopt;
    const double a = median(std::move(inner)), b = median(std::move(around));
    return contrast_ratio(a, b);
}

// Here mark is a group, the index of the first operation in it, so a shape built from several
// touching strokes is measured as one.
std::optional<double> mark_contrast(const std::vector<std::uint8_t>& rgba, int width, int height, const std::vector<OpInk>& ops,
                                    std::size_t mark, ls::Backdrop backdrop) {
    const std::size_t n = std::size_t(width) * height;
    std::vector<std::uint8_t> role(n, 0);  // 1: another mark's ink, 2: this mark's
    std::vector<std::uint32_t> core, pixels;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (!ops[i].mark) continue;
        if (ops[i].group != mark) {
            for (const auto p : ops[i].pixels) role[p] = 1;
            continue;
        }
        core.insert(core.end(), ops[i].core.begin(), ops[i].core.end());
        pixels.insert(pixels.end(), ops[i].pixels.begin(), ops[i].pixels.end());
    }
    // Written last so that this mark's own ink wins where another mark overlaps it.
    for (const auto p : pixels) role[p] = 2;
    return ink_contrast(rgba, width, height, core, pixels, role, backdrop);
}

// Collects the marked texts, putting letters that were drawn one at a time back together as words.
// A lone letter that found no neighbour is dropped at the end. The results are copies, so the
// recorded operations stay as they are.
std::vector<OpInk> words(const std::vector<OpInk>& ops) {
    const auto letter = [](const OpInk& op) {
        if (!op.mark || !op.run) return false;
        const auto& c = op.run->content;
        // Counts UTF-8 characters by skipping continuation bytes: a letter of two bytes such as
        // 0xC3 0xA9 counts as one.
        return !c.empty() && std::count_if(c.begin(), c.end(), [](char ch) { return (ch & 0xC0) != 0x80; }) == 1;
    };
    const auto same_line = [](const drawing::TextRun& a, const drawing::TextRun& b) {
        return a.size == b.size && a.colour == b.colour && a.v_align == b.v_align && a.font == b.font &&
               std::fabs(a.position.y - b.position.y) < 0.5f && b.position.x > a.position.x &&
               b.position.x - a.position.x < 1.5f * a.size;
    };
    std::vector<OpInk> out;
    bool joining = false;  // the last word is letters set one by one
    for (const auto& op : ops) {
        // Shapes are passed over without touching joining, so one drawn between two letters does
        // not split a word.
        if (!op.mark || !op.run) continue;
        if (!letter(op)) {
            out.push_back(op);
            joining = false;
            continue;
        }
        // Letters join only when nothing else was read between them.
        if (joining && same_line(*out.back().run, *op.run)) {
            OpInk& w = out.back();
            w.run->content += op.run->content;
            // Moves on to the newest letter because same_line() measures the gap from the last
            // one. A joined word therefore carries the position of its final letter, while its
            // pixels cover them all.
            w.run->position = op.run->position;
            w.pixels.insert(w.pixels.end(), op.pixels.begin(), op.pixels.end());
            w.core.insert(w.core.end(), op.core.begin(), op.core.end());
        } else {
            out.push_back(op);
            joining = true;
        }
    }
    std::erase_if(out, [&](const OpInk& w) { return letter(w); });
    return out;
}

// Whether two cores overlap or lie side by side, diagonals included. The core of a is grown by one
// pixel in each direction and sorted, so each pixel of b needs only a binary search. Soft edges
// are ignored, since only the cores are compared.
bool texts_meet(const OpInk& a, const OpInk& b, int width) {
    std::vector<std::uint32_t> grown;
    grown.reserve(a.core.size() * 9);
    for (const auto p : a.core) {
        const std::int64_t x = p % std::uint32_t(width);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const std::int64_t q = std::int64_t(p) + std::int64_t(dy) * width + dx;
                if (x + dx >= 0 && x + dx < width && q >= 0) grown.push_back(std::uint32_t(q));
            }
    }
    std::sort(grown.begin(), grown.end());
    return std::any_of(b.core.begin(), b.core.end(),
                       [&](std::uint32_t p) { return std::binary_search(grown.begin(), grown.end(), p); });
}

// The free pixels between two boxes that are beside or above each other. Boxes that overlap, or
// lie diagonally apart, share both or neither of rows and columns and give nullopt, as does an
// operation without pixels.
std::optional<int> room_between(const OpInk& a, const OpInk& b, int width) {
    const auto p = box_of(a, width), q = box_of(b, width);
    const bool rows_overlap = p.y0 < q.y1 && q.y0 < p.y1, columns_overlap = p.x0 < q.x1 && q.x0 < p.x1;
    if (rows_overlap == columns_overlap) return std::nullopt;
    // One difference is the gap and the other is negative, so the larger is right whichever comes
    // first: columns 10 to 20 and 26 to 40 give max(6, -30) = 6. Boxes that just touch give 0.
    if (rows_overlap) return std::max(int(q.x0) - int(p.x1), int(p.x0) - int(q.x1));
    return std::max(int(q.y0) - int(p.y1), int(p.y0) - int(q.y1));
}

// The far edges are exclusive, so x1 - x0 is the width. Without pixels the box stays inside out.
drawing::PixelBox box_of(const OpInk& op, int width) {
    drawing::PixelBox b{~0u, ~0u, 0, 0};
    for (const auto p : op.pixels) {
        const std::uint32_t x = p % std::uint32_t(width), y = p / std::uint32_t(width);
        b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
    }
    return b;
}

std::string describe(const OpInk& op, int width) {
    std::uint32_t x0 = ~0u, y0 = ~0u, x1 = 0, y1 = 0;
    for (const auto p : op.pixels) {
        const std::uint32_t x = p % std::uint32_t(width), y = p / std::uint32_t(width);
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
    }
    // Indexed by the value of the kind, so the names must stay in the order of the enum.
    const char* kinds[] = {"fill", "stroke", "text", "text outline", "image"};
    const std::string what = op.run ? fmt::format("{} \"{}\"", kinds[std::size_t(op.kind)], op.run->content)
                                    : std::string(kinds[std::size_t(op.kind)]);
    return fmt::format("{} ({:.2f}, {:.2f}, {:.2f}, {:.2f}) at [{},{} .. {},{}]", what, op.colour.r, op.colour.g, op.colour.b,
                       op.colour.a, x0, y0, x1, y1);
}

// Gathers the ink of a text together with its outline, found as the operations with the same
// content at exactly the same position. text must have a run. The list may name a pixel twice and
// is not sorted.
std::vector<std::uint32_t> rimmed(const std::vector<OpInk>& ops, const OpInk& text) {
    std::vector<std::uint32_t> px;
    for (const auto& op : ops)
        if ((op.kind == OpInk::Kind::Text || op.kind == OpInk::Kind::TextOutline) && op.run &&
            op.run->content == text.run->content && op.run->position.x == text.run->position.x &&
            op.run->position.y == text.run->position.y)
            px.insert(px.end(), op.pixels.begin(), op.pixels.end());
    return px;
}

// Counts the clear pixels between two lists, taking the larger of the column and row distances of
// the closest pair. Neighbours, diagonal ones included, give 0 and a shared pixel gives -1; if
// either list is empty the result is 1048575. Each pixel of a is compared with each of b, so the
// time grows with the product of their sizes.
int clear_between(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, std::uint32_t width) {
    int closest = 1 << 20;
    for (const auto p : a)
        for (const auto q : b)
            closest =
                std::min(closest, std::max(std::abs(int(p % width) - int(q % width)), std::abs(int(p / width) - int(q / width))));
    return closest - 1;
}

// Visits each look with each set of values, using short names and units that follow the values.
// The visitor is also called when nothing could be drawn and must check for nullopt; the label
// tells it which combination that was.
void each_cycling_drawing(const compositor::layout::OverlayElement& element, tools::look_sheet::Shape shape,
                          const std::function<void(const std::string& what, const std::optional<ElementDrawing>& drawn)>& visit) {
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
        for (const auto values : ls::kEveryValues)
            visit(fmt::format("{}x{} {} {}", shape.width, shape.height, ls::kLookNames[look],
                              ls::kValuesNames[std::size_t(values)]),
                  draw_element(element, look, ls::ride_of(ls::Layout::Cycling, values), shape, false, ls::imperial(values)));
}

}  // namespace corvanta::compositor::headless::measures
