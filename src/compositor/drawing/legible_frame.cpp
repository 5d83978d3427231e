#include "compositor/drawing/legible_frame.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text/text_layout.h"

namespace corvanta::compositor::drawing {

namespace {

// Below this share of the element's opacity a colour is a glow, a shadow or a tinted plate.
constexpr float kLeastOpaque = 0.45f;
// Darker colours are plates or unlit cells: a dark casing would not set them off.
constexpr double kLeastLuminance = 0.1;

// The legibility of the element draw_legibly is drawing on this thread, if any.
thread_local const Legibility* current = nullptr;

// The needs being collected on this thread, if any.
thread_local LegibilityNeeds* probed = nullptr;

void note_raise(float raise) {
    if (probed && std::isfinite(raise)) probed->raise = std::fmax(probed->raise, raise);
}

void note_growth(float growth) {
    if (probed && std::isfinite(growth)) probed->growth = std::fmax(probed->growth, growth);
}

// The least cap height at 1080 lines.
constexpr float kLeastCapHeight = 9.0f;
constexpr float kLeastCasingReach = 1.25f;  // px, on any frame
// On a small file capitals in proportion (4.5 px at 540 lines, 6 px on a 720p upright or square
// file) draw strokes thinner than a pixel that blur into their casing and the footage: elements
// laid out in a window of a landscape 960 x 540 or more, or of an upright or square frame 720 or
// more wide, of a file as large keep them this tall. Smaller frames (thumbnails, proxies) would
// give a text a share of their height no layout holds: they stay in proportion.
constexpr float kLeastFileCapHeight = 8.0f;  // px
constexpr SizeF kLeastRaisedFrame{960.0f, 540.0f};
constexpr float kLeastRaisedLines = 720.0f;
// Upright files from 540 to 720 wide (an "Original" export of a 540 x 960 clip, or an upright
// clip's own shape fitted into 1080 lines), laid out in a window as wide of a file as narrow:
// raised as far, their widgets wide enough for their texts growing in height alone. A window that
// narrow of a larger file (an upright clip's picture between bars) stays in proportion: its
// layouts were not made for it. So does a 540 x 540 file, whose result card, grown as far among
// every element of the cycling layout, finds no clear place.
constexpr float kLeastNarrowCapHeight = 8.0f;  // px
constexpr float kLeastNarrowWidth = 540.0f;

float at_least(float size, const Font& font, float least_cap_height) {
    if (!(least_cap_height > 0.0f)) return size;
    const float em = text::cap_height_em(font);
    return em > 0.0f ? std::fmax(size, least_cap_height / em) : size;
}

double relative_luminance(const Rgba& c) {
    const auto lin = [](float v) {
        const double x = std::clamp(double{v}, 0.0, 1.0);
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

}  // namespace

namespace {

Legibility in_proportion(SizeF video, float opacity) {
    const float lines = std::fmin(video.w, video.h);
    const float scale = std::isfinite(lines) && lines > 0.0f ? lines / 1080.0f : 1.0f;
    Legibility l;
    l.least_cap_height = kLeastCapHeight * scale;
    l.casing = Casing{};
    l.casing->reach *= scale;
    l.opacity = opacity;
    return l;
}

}  // namespace

namespace {

// A window worked out from a preview's kept part of its video lands a few millionths short of the
// file's whole pixels: within half a pixel it is the file's size.
constexpr float kNear = 0.5f;

bool raised(SizeF frame) {
    return (frame.w + kNear >= kLeastRaisedFrame.w && frame.h + kNear >= kLeastRaisedFrame.h) ||
           (frame.w + kNear >= kLeastRaisedLines && frame.h + kNear >= frame.w);
}

// An upright frame from 540 up to 720 wide.
bool narrow_upright(SizeF frame) {
    return frame.w + kNear >= kLeastNarrowWidth && frame.w + kNear < kLeastRaisedLines && frame.h > frame.w + kNear;
}

// A square frame from 540 up to 720 wide.
bool narrow_square(SizeF frame) {
    return frame.w + kNear >= kLeastNarrowWidth && frame.w + kNear < kLeastRaisedLines && std::fabs(frame.h - frame.w) <= kNear;
}

// What elements laid out in a window of `window` pixels of a file of `file` pixels keep to there.
Legibility in_file(SizeF window, SizeF file, float opacity, bool small_square_raised) {
    Legibility l = in_proportion(window, opacity);
    if (raised(window) && raised(file)) l.least_cap_height = std::fmax(l.least_cap_height, kLeastFileCapHeight);
    else if (narrow_upright(window) && narrow_upright(file))
        l.least_cap_height = std::fmax(l.least_cap_height, kLeastNarrowCapHeight), l.narrow_file = true;
    else if (small_square_raised && narrow_square(window) && narrow_square(file))
        l.least_cap_height = std::fmax(l.least_cap_height, kLeastNarrowCapHeight), l.narrow_file = true;
    // The casing keeps its proportion to the least capital, raised with it. On a small output a
    // casing under about a pixel and a quarter vanishes into the smoothing of the ink's own edge.
    l.casing->reach = std::fmax(Casing{}.reach * l.least_cap_height / kLeastCapHeight, kLeastCasingReach);
    l.file_lines = std::fmin(file.w, file.h);
    l.upright_file = file.h > file.w + kNear;
    return l;
}

}  // namespace

Legibility overlay_legibility(SizeF video, float opacity, bool small_square_raised) {
    return in_file(video, video, opacity, small_square_raised);
}

bool narrow_square_file(SizeF window, SizeF file) { return narrow_square(window) && narrow_square(file); }

// A window shows the frame scaled to it: the casing keeps its proportion, as in the file.
Legibility laid_out_legibility(const RectF& window, float opacity) {
    Legibility l = in_proportion({window.w, window.h}, opacity);
    l.room = window;
    return l;
}

Legibility framed_legibility(const RectF& window, SizeF file, float scale, float opacity, bool small_square_raised) {
    if (!(scale > 0.0f) || !std::isfinite(scale) || !(file.w > 0.0f) || !(file.h > 0.0f)) return laid_out_legibility(window, opacity);
    // As the file draws it, then scaled as the picture shows the file.
    Legibility l = in_file({window.w / scale, window.h / scale}, file, opacity, small_square_raised);
    l.least_cap_height *= scale;
    l.casing->reach *= scale;
    l.file_scale = scale;
    l.room = window;
    return l;
}

bool takes_casing(const Rgba& colour, float opacity) {
    const float relative = opacity > 0.0f ? colour.a / opacity : 0.0f;
    return relative >= kLeastOpaque && relative_luminance(colour) >= kLeastLuminance;
}

float readable_size(float size, const Font& font) { return current ? at_least(size, font, current->least_cap_height) : size; }

float readable_cap_height(float size, const Font& font) { return readable_size(size, font) * text::cap_height_em(font); }

namespace {

// The run at another size, its letters spaced in proportion.
TextRun resized(const TextRun& run, float size) {
    TextRun r = run;
    if (run.size > 0.0f && std::isfinite(size)) r.tracking = run.tracking * size / run.size;
    r.size = size;
    return r;
}

}  // namespace

float readable_width(const TextRun& run) {
    const TextRun r = resized(run, readable_size(run.size, run.font));
    const auto layout = text::layout_text(r);
    return layout ? layout->width : 0.0f;
}

float word_space(float size, const Font& font) { return readable_size(size, font) / 3.0f; }

std::optional<RectF> readable_ink(const TextRun& run) { return text::ink_box(resized(run, readable_size(run.size, run.font))); }

float legible_px(float at_1080) {
    if (!current || !(current->least_cap_height > 0.0f)) return at_1080;
    return at_1080 * current->least_cap_height / kLeastCapHeight;
}

std::optional<FileFrameLines> file_frame_lines() {
    if (!current || !current->file_lines) return std::nullopt;
    return FileFrameLines{*current->file_lines, current->file_scale};
}

bool on_narrow_file() { return current && current->narrow_file; }

bool on_small_upright_file() {
    return current && current->upright_file && current->file_lines && *current->file_lines + kNear < 1080.0f;
}

bool on_narrow_square_file(const DrawTarget& frame) {
    if (!on_narrow_file()) return false;
    const RectF room = layout_room(frame);
    return std::fabs(room.w - room.h) < 0.5f;
}

RectF layout_room(const DrawTarget& frame) {
    if (current && current->room) return *current->room;
    const SizeF size = frame.size();
    return {0.0f, 0.0f, size.w, size.h};
}

RectF grown_within(const DrawTarget& frame, const RectF& rect, float grow) {
    if (!(grow > 1.0f) || !std::isfinite(grow)) return rect;
    note_growth(grow);
    const RectF room = layout_room(frame);
    // Each side keeps its share of the room the rect leaves beside it in the window: a rect in a
    // corner stays in that corner, a centred one grows about its centre.
    const auto place = [grow](float at, float extent, float origin, float limit) {
        const float grown = extent * grow, centred = at + 0.5f * (extent - grown);
        const float free = limit - extent;
        if (!std::isfinite(limit) || !(limit > 0.0f) || !(free > 0.0f) || grown > limit) return centred;
        return origin + (at - origin) / free * (limit - grown);
    };
    return {place(rect.x, rect.w, room.x, room.w), place(rect.y, rect.h, room.y, room.h), rect.w * grow, rect.h * grow};
}

RectF compact_card_plate(DrawTarget& frame, const RectF& rect, float w, float h, float radius, float opacity,
                         bool dark_background) {
    const RectF r{grown_within(frame, rect, w / rect.w).x, rect.y, w, h};
    if (dark_background) {
        const Path plate = rounded_rect_path(r.x, r.y, r.w, r.h, std::fmin(radius, 0.5f * r.w));
        frame.fill(plate, {0, 0, 0, 0.72f * opacity});
        frame.stroke(plate, Stroke({1, 1, 1, 0.08f * opacity}, 1.0f));
    }
    return r;
}

float growth_limit(const DrawTarget& frame, const RectF& rect, bool width_only) {
    const RectF room = layout_room(frame);
    const float wide = room.w / rect.w, tall = width_only ? wide : room.h / rect.h;
    if (!std::isfinite(wide) || !std::isfinite(tall)) return 1.0f;
    float most = std::fmin(wide, tall);
    if (!(most > 1.0f)) return 1.0f;
    // The quotient may round up: the grown rect keeps to the room exactly.
    while (most > 1.0f && (rect.w * most > room.w || (!width_only && rect.h * most > room.h))) most = std::nextafter(most, 1.0f);
    return most;
}

RectF legible_layout(const DrawTarget& frame, const RectF& rect, float least_size, const Font& font) {
    if (!(least_size > 0.0f) || !std::isfinite(least_size)) return rect;
    return grown_within(frame, rect, readable_size(least_size, font) / least_size);
}

namespace {

// A picture that shows the file smaller than its size draws the file's letters smaller, their
// strokes thinner with them: under a pixel a light letter's stroke fades into its dark rim and the
// letter reads as a blob ("CAD" as "GAD"). Strokes the file draws a pixel wide or more keep a pixel
// on the screen; thinner ones keep the file's width. Sizes and places stay the file's, scaled.
// A letter a pixel or two tall has no room for strokes and counters a pixel each: widened, it is a
// blot inking twice the file's letter shrunk (the export dialog's small preview). Capitals shorter
// than kWidenedCapHeight on the screen widen less, and under kUnwidenedCapHeight they keep the
// file's strokes, scaled.
constexpr float kLeastShownStem = 1.0f;      // px
constexpr float kLeastWidening = 0.01f;      // px
constexpr float kWidenedCapHeight = 3.0f;    // px on the screen
constexpr float kUnwidenedCapHeight = 2.0f;  // px on the screen

float widening(const TextRun& run, float file_scale, float pixel_scale) {
    // In the target's pixels: a HiDPI screen shows the file at twice the scale its units do.
    const float k = pixel_scale > 0.0f && std::isfinite(pixel_scale) ? pixel_scale : 1.0f;
    if (!(file_scale * k < 1.0f) || !(file_scale > 0.0f) || !(run.size > 0.0f)) return 0.0f;
    const float stem = text::stem_em(run.font) * run.size * k;
    // How far the letter's height on the screen leaves room for the widening, from none to all.
    const float shown_cap = text::cap_height_em(run.font) * run.size * k;
    const float room = std::clamp((shown_cap - kUnwidenedCapHeight) / (kWidenedCapHeight - kUnwidenedCapHeight), 0.0f, 1.0f);
    const float wanted = stem + room * (std::fmin(kLeastShownStem, stem / (file_scale * k)) - stem);
    // A picture a few millionths short of the file's size draws what the file holds.
    return wanted > stem + kLeastWidening ? (wanted - stem) / k : 0.0f;
}

}  // namespace

TextRun LegibleFrame::readable(const TextRun& run) const {
    TextRun out = resized(run, at_least(run.size, run.font, legibility_.least_cap_height));
    if (run.size > 0.0f) note_raise(out.size / run.size);
    float widen = widening(out, legibility_.file_scale, legibility_.pixel_scale);
    // A light face keeps its light strokes: widened to a whole pixel, the editorial look's figures
    // a few pixels tall in the export dialog's small preview stood as a bold face's, inking a half
    // again as much as the file's frame shrunk. They widen by half their own stroke at most.
    constexpr float kLightFaceWidening = 0.5f;
    if (out.font.weight <= FontWeight::Light)
        widen = std::fmin(widen, kLightFaceWidening * text::stem_em(out.font) * out.size);
    out.embolden = std::fmax(out.embolden, widen);
    return out;
}

std::optional<Stroke> LegibleFrame::casing_for(const Rgba& colour, float width, const Stroke* like) const {
    if (!legibility_.casing || !takes_casing(colour, legibility_.opacity)) return std::nullopt;
    const Casing& c = *legibility_.casing;
    // As dark as the element is opaque, however translucent the mark itself is drawn.
    const float alpha = c.colour.a * std::clamp(legibility_.opacity, 0.0f, 1.0f);
    Stroke s(Rgba{c.colour.r, c.colour.g, c.colour.b, alpha}, width + 2.0f * c.reach, LineCap::Round, LineJoin::Round);
    if (like) {
        s.dash = like->dash;
        s.dash_offset = like->dash_offset;
        if (!s.dash.empty()) s.cap = like->cap;
    }
    return s;
}

void LegibleFrame::fill(const Path& path, const Rgba& colour) {
    if (pass_ == Pass::Ink) return inner_.fill(path, colour);
    if (const auto s = casing_for(colour, 0.0f, nullptr)) inner_.stroke(path, *s);
}

void LegibleFrame::stroke(const Path& path, const Stroke& stroke) {
    if (pass_ == Pass::Ink) return inner_.stroke(path, stroke);
    if (const auto s = casing_for(stroke.colour, stroke.width, &stroke)) inner_.stroke(path, *s);
}

namespace {

// A rim reaching under half a pixel past the letters draws no line of its own: it shades the
// pixels their edges touch. Grown with widened letters it only darkens a small picture round them
// (the export dialog's box inked the apex readouts a third again as much as the file's frame
// shrunk): it reaches where the file's does, scaled, and the widened strokes grow into it.
constexpr float kLeastRimLine = 0.5f;  // px on the screen

// How far a rim reaching `reach` past the letters widens with letters widened by `embolden`.
float rim_growth(const Legibility& l, float reach, float embolden) {
    const float k = l.pixel_scale > 0.0f && std::isfinite(l.pixel_scale) ? l.pixel_scale : 1.0f;
    return reach * k < kLeastRimLine ? 0.0f : embolden;
}

}  // namespace

// A widened run's outlines and casing reach as far past its letters as the font's would, where
// they are wide enough to draw a line.
void LegibleFrame::fill_text(const TextRun& run) {
    const TextRun r = readable(run);
    if (pass_ == Pass::Ink) return inner_.fill_text(r);
    if (!legibility_.casing) return;
    if (const auto s = casing_for(run.colour, rim_growth(legibility_, legibility_.casing->reach, r.embolden), nullptr))
        inner_.stroke_text_outlines(r, *s);
}

void LegibleFrame::stroke_text_outlines(const TextRun& run, const Stroke& stroke) {
    const TextRun r = readable(run);
    // A light outline is the letters' own ink and widens with them; a dark or faint one is their rim.
    const bool ink = takes_casing(stroke.colour, legibility_.opacity);
    Stroke widened = stroke;
    widened.width += ink ? r.embolden : rim_growth(legibility_, 0.5f * stroke.width, r.embolden);
    if (pass_ == Pass::Ink) return inner_.stroke_text_outlines(r, widened);
    if (!legibility_.casing) return;
    const float cased = stroke.width + rim_growth(legibility_, legibility_.casing->reach, r.embolden);
    if (const auto s = casing_for(stroke.colour, cased, &stroke)) inner_.stroke_text_outlines(r, *s);
}

void LegibleFrame::draw_image(const ImageRef& image, const RectF& dst, const ImageOptions& options) {
    if (pass_ == Pass::Ink) inner_.draw_image(image, dst, options);
}

LegibilityProbe::LegibilityProbe() : before_(std::exchange(probed, &needs_)) {}

LegibilityProbe::~LegibilityProbe() { probed = before_; }

bool casing_pass(const DrawTarget& frame) {
    const auto* legible = dynamic_cast<const LegibleFrame*>(&frame);
    return legible && legible->pass() == LegibleFrame::Pass::Casing;
}

namespace {

// Makes a legibility the one drawn on this thread while it lives.
struct InEffect {
    const Legibility* before;
    explicit InEffect(const Legibility& l) : before(std::exchange(current, &l)) {}
    ~InEffect() { current = before; }
    InEffect(const InEffect&) = delete;
    InEffect& operator=(const InEffect&) = delete;
};

// The legibility `l` keeps to in proportion to its layout room: what a frame of that size keeps
// with no file's least size.
Legibility proportioned(const Legibility& l, const DrawTarget& frame) {
    const RectF room = l.room ? *l.room : RectF{0.0f, 0.0f, frame.size().w, frame.size().h};
    const float share = std::fmin(room.w, room.h) / 1080.0f;
    Legibility p = l;
    if (!(share > 0.0f) || !std::isfinite(share)) return p;
    p.least_cap_height = std::fmin(l.least_cap_height, kLeastCapHeight * share);
    if (p.casing)
        p.casing->reach = std::fmin(l.casing->reach, std::fmax(Casing{}.reach * share, kLeastCasingReach * l.file_scale));
    return p;
}

}  // namespace

void draw_legibly(DrawTarget& frame, const Legibility& given, const std::function<void(DrawTarget&)>& draw) {
    const bool casing = given.casing && frame.shows_pixels();
    if (!casing && !(given.least_cap_height > 0.0f)) return draw(frame);
    Legibility legibility = given;
    if (const auto* cairo = dynamic_cast<const CairoFrame*>(&frame); cairo && cairo->device_scale() > 0.0f)
        legibility.pixel_scale = cairo->device_scale();
    const InEffect in_effect(legibility);
    if (casing) {
        frame.underlay(true);
        LegibleFrame under(frame, legibility, LegibleFrame::Pass::Casing);
        draw(under);
        frame.underlay(false);
    }
    LegibleFrame ink(frame, legibility, LegibleFrame::Pass::Ink);
    draw(ink);
}

bool raised_past_proportion(const DrawTarget& frame) {
    return current && proportioned(*current, frame).least_cap_height < current->least_cap_height;
}

void draw_in_proportion(DrawTarget& frame, const std::function<void(DrawTarget&)>& draw) {
    if (!current) return draw(frame);
    const Legibility l = proportioned(*current, frame);
    const InEffect in_effect(l);
    // Through the element's own legible frame, so that nothing it draws is raised again.
    if (auto* legible = dynamic_cast<LegibleFrame*>(&frame)) {
        LegibleFrame in(legible->inner(), l, legible->pass());
        return draw(in);
    }
    draw(frame);
}

void draw_ink_as_legible(DrawTarget& probe, const std::function<void(DrawTarget&)>& draw) {
    if (!current) return draw(probe);
    LegibleFrame ink(probe, *current, LegibleFrame::Pass::Ink);
    draw(ink);
}

}  // namespace corvanta::compositor::drawing
