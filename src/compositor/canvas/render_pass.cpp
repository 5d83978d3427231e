/*
 * Draws a canvas's overlay elements onto a frame and answers where each one stands. The pass takes
 * the elements in layout order, works out opacity, rect and visibility, and hands each to the
 * routine registered for its kind, under a legibility taken from the layout framing. Hit boxes and
 * legible sizes come from the same drawing run into a target that records only where ink goes, so
 * they follow what is really drawn. Measured boxes are kept in the canvas's caches, and a
 * thread-local pointer lets a routine report a moved rect back to the measurement.
 */
#include "compositor/canvas/render_pass.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <fmt/format.h>

#include "compositor/canvas/element_animation.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/drawing/font_discovery.h"
#include "compositor/drawing/ink_extent.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/path.h"
#include "compositor/layout/minimal_text_theme.h"
#include "core/log.h"
#include "core/numeric.h"

namespace corvanta::compositor::overlay {

namespace {
using K = layout::OverlayType;

std::atomic<std::uint64_t> g_skip_count{0};

// NaN becomes 0 too, so the size checks that follow need not handle it.
float non_negative(float v) { return (std::isnan(v) || v < 0.0f) ? 0.0f : v; }

drawing::Path rect_path(const drawing::RectF& r) {
    return drawing::PathBuilder{}
        .move_to({r.x, r.y})
        .line_to({r.x + r.w, r.y})
        .line_to({r.x + r.w, r.y + r.h})
        .line_to({r.x, r.y + r.h})
        .close()
        .build();
}

// Reached in the pass when an element is marked visible but its opacity comes to nothing. Logs the
// first skip and then one in 600: a single such element at 60 frames a second gives a line every
// ten seconds.
void log_skip(const OverlayCanvas& canvas, const layout::OverlayElement& e) {
    const std::uint64_t before = g_skip_count.fetch_add(1, std::memory_order_relaxed);
    if (before % 600 != 0) return;
    log::event(log::Level::Warn, "overlay_visibility_debug", "RENDER SKIPPED despite visible=true — eye/render divergence",
               {{"overlay", layout::stored_name(e.overlay_type)},
                {"visible", e.visible},
                {"opacity", e.opacity},
                {"visibility_mode", enum_table(e.visibility_mode).text(e.visibility_mode)},
                {"has_window", e.visibility_window.has_value()},
                {"current_time", canvas.current_time}});
}

bool is_segment_kind(K k) { return k == K::SegmentBanner || k == K::SegmentProgress || k == K::SegmentResult; }

// The render of one element's kind.
void render_element(const OverlayCanvas& canvas, drawing::DrawTarget& frame, const layout::OverlayElement& e,
                    const drawing::RectF& rect, float opacity, const OverlayTextContext& context) {
    // Kinds that return here are drawn elsewhere or need special handling; the others go on to the
    // registered table.
    switch (e.overlay_type) {
        case K::SpeedTrail: return;  // its GPU primitive draws it
        case K::SpeedGauge:
        case K::Power:
            // With an angular side override the gauge is not drawn here, and a full editing pass
            // holds back its editing chrome when it meets such an element.
            if (layout::has_angular_side_gauge_override(e)) return;
            break;
        case K::Lottie: {
            // Its place on a small file is found where the other elements' are.
            const auto& place = overlay_routines().place_animation;
            // Without a placing routine the animation stays at its laid-out rect.
            const auto at = place ? place(ElementRenderArgs{canvas, frame, rect, opacity, e, context}) : rect;
            canvas.render_lottie(frame, at, e, opacity, context);
            return;
        }
        default: break;
    }
    const auto& render = overlay_routines().by_kind[static_cast<std::size_t>(e.overlay_type)];
    if (render) render(ElementRenderArgs{canvas, frame, rect, opacity, e, context});
}
}  // namespace

std::uint64_t render_skip_count() { return g_skip_count.load(std::memory_order_relaxed); }
void reset_render_skip_count() { g_skip_count.store(0, std::memory_order_relaxed); }

float visibility_factor(const layout::OverlayElement& e, double t) {
    switch (e.visibility_mode) {
        case layout::VisibilityMode::AlwaysOn: return 1.0f;
        case layout::VisibilityMode::Hidden: return 0.0f;
        case layout::VisibilityMode::Timed: break;
    }
    // A timed element without a window counts as fully visible.
    return e.visibility_window ? e.visibility_window->opacity_at(t) : 1.0f;
}

drawing::FontWeight standard_font_weight(std::optional<std::uint16_t> weight) {
    using W = drawing::FontWeight;
    if (!weight) return W::Normal;
    const std::uint16_t w = *weight;
    // Rounds to the nearest hundred, with halves going up: 449 is Normal, 450 is Medium. Values
    // below 150 end at Thin and those from 850 at Black.
    if (w < 150) return W::Thin;
    if (w < 250) return W::ExtraLight;
    if (w < 350) return W::Light;
    if (w < 450) return W::Normal;
    if (w < 550) return W::Medium;
    if (w < 650) return W::SemiBold;
    if (w < 750) return W::Bold;
    if (w < 850) return W::ExtraBold;
    return W::Black;
}

// Built once per pass and shared by its elements. Measuring uses it as well, so measured text has
// the fonts and themes of drawn text.
OverlayTextContext pass_text_context(const OverlayCanvas& canvas) {
    OverlayTextContext ctx = canvas.text_context;
    // A family known to be missing is treated as if none were chosen; the reset also drops a font
    // that came with the canvas's own context.
    if (canvas.styles.custom_font_family && !canvas.custom_font_missing)
        ctx.font = drawing::Font::named(font_discovery::static_family_name(*canvas.styles.custom_font_family),
                                        standard_font_weight(canvas.styles.custom_font_weight));
    else
        ctx.font.reset();
    // The styles are copied into shared constant objects, so the context does not point into the
    // canvas.
    ctx.text_theme = std::make_shared<const minimal_text::MinimalTextTheme>(canvas.styles.minimal_text);
    ctx.minimal_elevation_graph =
        std::make_shared<const minimal_text::MinimalElevationGraphStyle>(canvas.styles.minimal_elevation_graph);
    return ctx;
}

// Letterboxes the video in the given area: at 16:9 in 1000 x 1000 the picture is 1000 x 562.5 and
// starts at y 218.75.
drawing::RectF OverlayCanvas::video_rect(float width, float height) const {
    const float w = non_negative(width);
    const float h = non_negative(height);
    // An absent, infinite, NaN or non-positive aspect falls back to the default, which keeps the
    // divisions below well defined.
    const float a = (video_aspect && std::isfinite(*video_aspect) && *video_aspect > 0.0f) ? *video_aspect : kDefaultVideoAspect;
    // Must come before w / h is taken.
    if (w <= 0.0f || h <= 0.0f) return {0, 0, 0, 0};
    if (a > w / h) return {0.0f, (h - w / a) * 0.5f, w, w / a};
    return {(w - a * h) * 0.5f, 0.0f, a * h, h};
}

// The choices are 16:9, 9:16, square and 4:5. Zero and unknown numbers give no aspect, and layout
// then follows the video's own.
std::optional<float> output_aspect(std::uint8_t choice) {
    switch (choice) {
        case 1: return 1.7777778f;
        case 2: return 0.5625f;
        case 3: return 1.0f;
        case 4: return 0.8f;
        default: return std::nullopt;
    }
}

namespace {

// A picture of aspect a letterboxed in a W x H canvas.
drawing::RectF fitted(float a, float width, float height) {
    const float w = non_negative(width);
    const float h = non_negative(height);
    if (!(w > 0.0f) || !(h > 0.0f)) return {0, 0, 0, 0};
    // The aspect must be positive. Callers check it first or take it from output_aspect.
    return a > w / h ? drawing::RectF{0.0f, (h - w / a) * 0.5f, w, w / a} : drawing::RectF{(w - a * h) * 0.5f, 0.0f, a * h, h};
}

// The part of the video the export keeps at an output aspect: the whole width or height, the
// spare part shared as the focus says.
drawing::RectF kept_window(const drawing::RectF& video, float target, drawing::PointF focus) {
    // Returned whole when it has no height, since the aspect below divides by it.
    if (!(video.h > 0.0f)) return video;
    const float v = video.w / video.h;
    drawing::RectF crop = video;
    if (target < v) {
        // For a 1600 x 900 video kept at 9:16, the window is 506.25 wide and 1093.75 is spare.
        // Focus 0 puts the window at the left edge, 0.5 starts it 546.875 in, and 1 puts it at the
        // right edge.
        const float frac = target / v;
        crop.w = video.w * frac;
        crop.x = video.x + video.w * (1.0f - frac) * focus.x;
    } else if (target > v) {
        // The same the other way round: a 900 x 900 video kept at 16:9 leaves a window 506.25
        // high, and focus.y shares out the rest.
        const float frac = v / target;
        crop.h = video.h * frac;
        crop.y = video.y + video.h * (1.0f - frac) * focus.y;
    }
    return crop;
}

}  // namespace

// The export lays the elements out in its own frame, of the chosen aspect: the editor places them
// in the window of the video it keeps, the dialog's preview in a frame of that aspect.
drawing::RectF LayoutFraming::rect(float width, float height) const {
    // In a 1000 x 1000 area with a 16:9 video and square output, the preview gets the whole area,
    // while the editor gets a 562.5 square inside the letterboxed video.
    if (export_preview && output) return fitted(*output, width, height);
    const float a = (std::isfinite(video_aspect) && video_aspect > 0.0f) ? video_aspect : kDefaultVideoAspect;
    const drawing::RectF video = fitted(a, width, height);
    if (output) return kept_window(video, *output, focus);
    return video;
}

drawing::Legibility LayoutFraming::legibility(const drawing::RectF& box, float opacity) const {
    // rect() answers for an area at the origin, so the box's own offset is added afterwards.
    drawing::RectF laid = rect(box.w, box.h);
    laid.x += box.x;
    laid.y += box.y;
    if (!file || !(file->w > 0.0f) || !(file->h > 0.0f)) return drawing::laid_out_legibility(laid, opacity);
    // The file's frame as the box shows it: at an output aspect the window the export keeps, else
    // the file's shape letterboxed in the box.
    const drawing::RectF shown = output ? laid : fitted(file->w / file->h, box.w, box.h);
    // The ratio is canvas pixels per line of the file: a file of 1080 lines shown 540 high gives
    // 0.5.
    return drawing::framed_legibility(laid, *file, shown.h / file->h, opacity, small_square_raised);
}

// The one place where the canvas state that decides the layout frame is gathered, so that drawing,
// measuring and legibility agree on it.
LayoutFraming layout_framing(const OverlayCanvas& canvas) {
    return {canvas.video_aspect_or_default(),
            output_aspect(canvas.aspect_ratio),
            canvas.crop_focus,
            canvas.export_preview,
            canvas.file_frame,
            style::raised_on_small_square_file(canvas.styles)};
}

drawing::Legibility OverlayCanvas::legibility(float width, float height, float opacity) const {
    return layout_framing(*this).legibility({0.0f, 0.0f, width, height}, opacity);
}

void OverlayCanvas::set_file_frame(std::optional<drawing::SizeF> frame) {
    // Setting the same frame again returns before invalidate(), so repeated calls do not force a
    // redraw.
    if (file_frame == frame) return;
    file_frame = frame;
    invalidate();
}

drawing::RectF OverlayCanvas::layout_rect(float width, float height, float aspect) const {
    LayoutFraming framing = layout_framing(*this);
    // Only the video's aspect is replaced; output choice, focus and preview mode stay the
    // canvas's.
    framing.video_aspect = aspect;
    return framing.rect(width, height);
}

drawing::RectF OverlayCanvas::layout_rect(float width, float height) const {
    return layout_rect(width, height, video_aspect_or_default());
}

drawing::RectF OverlayCanvas::element_rect(const layout::OverlayElement& e, float width, float height, float aspect) const {
    const auto speedometer = element_speedometer_style(e);
    const auto metric = resolve_element_style(e);
    // A preview without a chosen output aspect lets the element place itself in the video.
    // Otherwise it is laid out in the layout rect and then shifted by that rect's origin.
    if (export_preview && !output_aspect(aspect_ratio))
        return e.rect_in_video(width, height, aspect, std::nullopt, speedometer, metric);
    const drawing::RectF v = layout_rect(width, height, aspect);
    drawing::RectF r = e.pixel_rect(v.w, v.h, speedometer, metric);
    r.x += v.x;
    r.y += v.y;
    return r;
}

namespace {

// Where drawn_ink's drawing on this thread keeps what the element notes of its moved rect.
thread_local std::optional<drawing::RectF>* moved_note = nullptr;

// Finds or measures the box of an element's ink. An entry is matched by id, canvas size, rect and
// stepping only, so a change to anything else that is drawn has to empty the list. The reference
// points into that list: read it before the next call, which may drop or add entries.
const OverlayCanvasCaches::DrawnBox& drawn_box(const OverlayCanvas& canvas, const layout::OverlayElement& e, float width,
                                               float height) {
    const drawing::RectF rect = canvas.element_rect(e, width, height, canvas.video_aspect_or_default());
    const std::string id = e.id.to_string();
    auto& boxes = canvas.caches.drawn_boxes;
    const auto& unstepped_now = overlay_routines().drawing_unstepped;
    // With no routine registered, this counts as stepped.
    const bool unstepped = unstepped_now && unstepped_now();
    for (const auto& b : boxes)
        if (b.id == id && b.width == width && b.height == height && b.rect == rect && b.unstepped == unstepped) return b;
    // Drawn as the pass draws it, into a target that only keeps where the ink goes.
    drawing::InkExtent ink({width, height});
    const OverlayTextContext context = pass_text_context(canvas);
    std::optional<drawing::RectF> moved;
    // The outer note is put back afterwards, so a routine that measures another element while
    // being measured itself still reports to its own measurement.
    auto* const outer = moved_note;
    moved_note = &moved;
    drawing::draw_legibly(ink, canvas.legibility(width, height, 1.0f),
                          [&](drawing::DrawTarget& f) { render_element(canvas, f, e, rect, 1.0f, context); });
    // Must happen before returning, because the pointer refers to a local.
    moved_note = outer;
    const std::optional<drawing::RectF> box = ink.box();
    // A drag asks at every step: the oldest answers go first.
    if (boxes.size() >= 256) boxes.erase(boxes.begin(), boxes.begin() + 128);
    // A full list has just lost its older half, so at least the 128 latest answers are still
    // there.
    boxes.push_back({id, width, height, rect, unstepped, box, moved});
    return boxes.back();
}

}  // namespace

// Has no effect in an ordinary pass, where nothing is listening. Within one measurement the last
// rect noted wins.
void note_moved_rect(const drawing::RectF& rect) {
    if (moved_note) *moved_note = rect;
}

bool noting_moved_rect() { return moved_note != nullptr; }

namespace {

// Shared by drawn_rect and standing_rect. They differ only for an element that leaves no ink: a
// click uses the moved rect if one was noted, the standing question the laid-out rect.
drawing::RectF drawn_or_standing(const OverlayCanvas& canvas, const layout::OverlayElement& e, float width, float height,
                                 bool clicked) {
    // A click takes the picture a user sees: an instrument grown in its row where it is drawn, the
    // labels a GPU instrument raises above its rect with it.
    const auto& routines = overlay_routines();
    const auto gpu_drawn = [&](const layout::OverlayElement& at, const drawing::RectF& rect) {
        return routines.gpu_drawn ? routines.gpu_drawn(canvas, at, rect, {width, height}) : rect;
    };
    // An instrument shown at another place or size is answered from there at once, without
    // measuring its ink.
    if (const auto& place = routines.place_instrument)
        if (const auto shown = place(canvas, e); shown.position != e.position || shown.size != e.size)
            return gpu_drawn(shown, canvas.element_rect(shown, width, height, canvas.video_aspect_or_default()));
    const drawing::RectF rect = gpu_drawn(e, canvas.element_rect(e, width, height, canvas.video_aspect_or_default()));
    const auto& drawn = drawn_box(canvas, e, width, height);
    // The rect is united with the ink, so labels drawn outside it count and empty space inside it
    // stays clickable.
    if (drawn.ink) return drawing::united(drawn.moved.value_or(rect), *drawn.ink);
    // One that draws nothing now is still clicked where it stands.
    return clicked ? drawn.moved.value_or(rect) : rect;
}

}  // namespace

drawing::RectF OverlayCanvas::drawn_rect(const layout::OverlayElement& e, float width, float height) const {
    return drawn_or_standing(*this, e, width, height, true);
}

drawing::RectF OverlayCanvas::standing_rect(const layout::OverlayElement& e, float width, float height) const {
    return drawn_or_standing(*this, e, width, height, false);
}

// Empty when the element draws nothing at this moment.
std::optional<drawing::RectF> OverlayCanvas::drawn_ink(const layout::OverlayElement& e, float width, float height) const {
    return drawn_box(*this, e, width, height).ink;
}

// Returns the size at which the element's texts are legible, by drawing it, reading what the probe
// asks for, growing it and drawing it again. The canvas's own element is left as it is, because
// the work is done on a copy.
layout::NormalizedSize OverlayCanvas::legible_size(const layout::OverlayElement& element) const {
    // Measured where the frame is the export's of 1080 lines: a widget may size some of its marks
    // in pixels, and the least legible size is that of 1080 lines.
    const drawing::RectF unit = layout_rect(1920.0f, 1080.0f);
    const float lines = std::fmin(unit.w, unit.h);
    layout::OverlayElement e = element;
    // An element with a measured size takes its extent from its content, so it is not grown here.
    if (!(lines > 0.0f) || e.measured_size.value) return e.size;
    // Scales the area until the short side of the layout frame is 1080. With a 16:9 video edited
    // at 9:16, the window in 1920 x 1080 is 607.5 wide, so the area becomes about 3413 x 1920 and
    // the window 1080 x 1920.
    const float kWidth = 1920.0f * 1080.0f / lines, kHeight = 1080.0f * 1080.0f / lines;
    const drawing::RectF frame = layout_rect(kWidth, kHeight);
    // Both sides grow by the same factor, which keeps the proportions; an element without a height
    // of its own scales its width alone.
    const auto scaled = [&](float f) {
        e.size.width *= f;
        if (e.size.height) *e.size.height *= f;
    };
    // The largest factor at which the element still fits the frame. An empty rect gives 1, which
    // means no growth and no shrinking.
    const auto room = [&] {
        const drawing::RectF r = element_rect(e, kWidth, kHeight, video_aspect_or_default());
        return r.w > 0.0f && r.h > 0.0f ? std::fmin(frame.w / r.w, frame.h / r.h) : 1.0f;
    };
    const OverlayTextContext context = pass_text_context(*this);
    // A widget grown far enough draws its texts larger again, and one that sets a text in pixels
    // below some size raises it only past that size: asked again at each size.
    drawing::LegibilityNeeds last;
    layout::NormalizedSize before = e.size;
    // The limit ends the search for a widget whose needs keep changing with its size.
    for (int pass = 0; pass < 12; ++pass) {
        const drawing::RectF rect = element_rect(e, kWidth, kHeight, video_aspect_or_default());
        drawing::InkExtent ink({kWidth, kHeight});
        // Has to exist before the drawing, since it collects the needs while the element draws.
        drawing::LegibilityProbe probe;
        drawing::draw_legibly(ink, drawing::laid_out_legibility(frame, 1.0f),
                              [&](drawing::DrawTarget& f) { render_element(*this, f, e, rect, 1.0f, context); });
        const drawing::LegibilityNeeds needs = probe.needs();
        // A box grown as much at every size (a card widened to its label) is its own proportion,
        // not a want of legibility: growing after it would only fill the frame.
        if (pass > 0 && needs.raise <= 1.01f && needs.growth >= last.growth * 0.99f) {
            // If the previous round raised no text either, its growth served only the box, so it
            // is undone.
            if (last.raise <= 1.01f) e.size = before;
            break;
        }
        const float grow = std::fmin(needs.most(), room());
        // Less than one percent is not worth another round. This also ends the loop when the frame
        // has no room left.
        if (!(grow > 1.01f)) break;
        last = needs;
        before = e.size;
        scaled(grow);
    }
    // An element larger than the frame is shrunk to fit, even if it was so from the start: 1200
    // wide in a frame of 1080 is scaled by 0.9.
    if (const float fits = room(); fits < 1.0f) scaled(fits);
    return e.size;
}

drawing::RectF decorated_rect(const OverlayCanvas& canvas, const layout::OverlayElement& e, const drawing::RectF& rect,
                              float width, float height, const CanvasInteractionState& interaction) {
    // drawn_rect may have to draw the element once more to measure it, so it is asked only for
    // elements that are locked, selected, hovered or dragged.
    const bool shows = e.locked || canvas.selected_overlay == e.id || interaction.hovered_element == e.id ||
                       (interaction.dragging && interaction.dragging->id == e.id);
    return shows ? canvas.drawn_rect(e, width, height) : rect;
}

void OverlayCanvas::render_lottie(drawing::DrawTarget& frame, const drawing::RectF& rect, const layout::OverlayElement& e,
                                  float opacity, const OverlayTextContext& context) const {
    const auto& placeholder = overlay_routines().draw_lottie_placeholder;
    const auto draw_placeholder = [&] {
        if (placeholder) placeholder(frame, rect, opacity, context);
    };
    const auto image = element_animation_frame(lottie_cache, e, current_time, frame, rect);
    // No frame to show leads to the placeholder, and without a registered placeholder nothing is
    // drawn.
    if (!image) return draw_placeholder();
    draw_element_animation(frame, *image, rect, opacity);
}

// The checks run from cheap to costly, and the result is filled in as far as they get: the opacity
// can be set although drawn is false, and the rect is only valid once the opacity and segment
// checks have passed.
ElementVisibility element_visibility(const OverlayCanvas& canvas, const layout::OverlayElement& e, float width, float height,
                                     bool cull) {
    ElementVisibility out;
    if (!e.visible) return out;
    // A timed element halfway through a fade, at 0.5, with its own opacity of 0.8 is drawn at 0.4.
    out.opacity = visibility_factor(e, canvas.current_time) * e.opacity;
    if (!(out.opacity > 0.0f)) return out;
    if (is_segment_kind(e.overlay_type) && !canvas.has_segments) return out;
    out.rect = canvas.element_rect(e, width, height, canvas.video_aspect_or_default());
    // Under one pixel either way there is nothing to draw; the negated form also turns away NaN.
    if (!(out.rect.w >= 1.0f) || !(out.rect.h >= 1.0f)) return out;
    // Only an element wholly outside is dropped; one that crosses or touches an edge is still
    // drawn.
    if (cull && (out.rect.x + out.rect.w < 0.0f || out.rect.y + out.rect.h < 0.0f || out.rect.x > width || out.rect.y > height))
        return out;
    out.drawn = true;
    return out;
}

// Without a range this draws the whole overlay: mask, elements, clips and guides. With a range it
// draws just those elements, so a caller that splits the pass gets no mask, chrome, clips or
// guides from it.
void render_canvas_overlays(const OverlayCanvas& canvas, drawing::DrawTarget& frame, float W, float H,
                            const CanvasInteractionState& interaction, std::optional<ElementRange> range) {
    const auto started = std::chrono::steady_clock::now();
    if (!(W >= 10.0f) || !(H >= 10.0f)) return;
    const OverlayTextContext context = pass_text_context(canvas);
    const drawing::RectF video = canvas.video_rect(W, H);
    if (video.w < 10.0f || video.h < 10.0f) return;

    const bool cull = canvas.export_preview && canvas.aspect_ratio != 0;
    // Chrome is held back for the whole pass, not per element, when a range is drawn or an angular
    // side gauge is being edited.
    bool chrome_deferred = range.has_value();
    if (!range && (canvas.overlay_edit_mode || canvas.animation_edit_mode) && !canvas.export_preview) {
        for (const auto& e : canvas.layout.elements)
            if ((e.overlay_type == K::SpeedGauge || e.overlay_type == K::Power) && layout::has_angular_side_gauge_override(e))
                chrome_deferred = true;
    }
    // Drawn before the elements, so those reaching into the margins stay bright above the shade.
    if (!range && !canvas.export_preview && canvas.aspect_ratio != 0) draw_aspect_mask(canvas, frame, video);
    // Texts keep to the least size of the frame the export writes, so a portrait window of the
    // video raises them as its file does, and a small file's floor shows here scaled.
    const auto framing = layout_framing(canvas);

    const auto& routines = overlay_routines();
    const auto& elements = canvas.layout.elements;
    const std::uint64_t first = range ? range->start : 0;
    // The end is cut to the number of elements; a start beyond it simply gives an empty loop.
    const std::uint64_t last = range ? std::min<std::uint64_t>(range->end, elements.size()) : elements.size();
    const bool leave_lifted = range && canvas.overlay_edit_mode && canvas.lifted_overlay;
    for (std::uint64_t i = first; i < last; ++i) {
        const auto& e = elements[i];
        if (!e.visible) continue;
        // The lifted element is left to render_lifted_overlay; drawing it here too would show it
        // twice.
        if (leave_lifted && e.id == *canvas.lifted_overlay) continue;
        // Worked out ahead of element_visibility so that this one cause is logged; elements
        // dropped for size, culling or missing segments pass silently.
        const float opacity = visibility_factor(e, canvas.current_time) * e.opacity;
        if (!(opacity > 0.0f)) {
            log_skip(canvas, e);
            continue;
        }
        const ElementVisibility v = element_visibility(canvas, e, W, H, cull);
        if (!v.drawn) continue;
        // Legibility is made per element, because it depends on the element's opacity.
        drawing::draw_legibly(frame, framing.legibility({0.0f, 0.0f, W, H}, v.opacity),
                              [&](drawing::DrawTarget& f) { render_element(canvas, f, e, v.rect, v.opacity, context); });
        // Drawn outside draw_legibly, so outlines and handles are not adjusted as texts are, and
        // right after its element, so later elements cover it.
        if (canvas.overlay_edit_mode && !chrome_deferred && routines.render_selection_decoration)
            routines.render_selection_decoration(canvas, frame, decorated_rect(canvas, e, v.rect, W, H, interaction), e.id,
                                                 e.locked, interaction, context);
    }

    if (!range) {
        // Clips and guides belong to the frame the elements are laid out in.
        const drawing::RectF laid_out = canvas.layout_rect(W, H);
        // Clips are drawn even when chrome is held back; only their editing chrome is then left
        // out.
        if (routines.render_animation_clips)
            routines.render_animation_clips(canvas, frame, laid_out, interaction, !chrome_deferred, context);
        if (!chrome_deferred && canvas.overlay_edit_mode && (interaction.element_drag() || interaction.clip_drag()) &&
            routines.draw_snap_guides)
            routines.draw_snap_guides(canvas, frame, laid_out, interaction);
    }

    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    // The cast cuts off fractions, so a pass of 5.9 ms counts as 5 and is not logged.
    if (elapsed > 5) log::event(log::Level::Debug, "perf", "overlay draw_overlays (slow frame)", {{"elapsed_ms", elapsed}});
}

// Counterpart of a ranged pass that left the lifted element out. It needs the same canvas size as
// that pass, or the element would land elsewhere.
void render_lifted_overlay(const OverlayCanvas& canvas, drawing::DrawTarget& frame, float W, float H) {
    if (!canvas.overlay_edit_mode || !canvas.lifted_overlay) return;
    const OverlayTextContext context = pass_text_context(canvas);
    const bool cull = canvas.export_preview && canvas.aspect_ratio != 0;
    for (const auto& e : canvas.layout.elements) {
        if (e.id != *canvas.lifted_overlay) continue;
        const ElementVisibility v = element_visibility(canvas, e, W, H, cull);
        // The element was found but is not visible now, so there is nothing further to look for.
        if (!v.drawn) return;
        drawing::draw_legibly(frame, canvas.legibility(W, H, v.opacity),
                              [&](drawing::DrawTarget& f) { render_element(canvas, f, e, v.rect, v.opacity, context); });
        return;
    }
}

// The fill and the outline both fade with the element: at opacity 0.5 the background is multiplied
// by 0.36 and the outline colour by 0.14.
void draw_panel(drawing::DrawTarget& frame, const drawing::RectF& rect, float opacity, const OverlayTextContext& ctx, bool fill) {
    const drawing::Path path = rect_path(rect);
    if (fill) frame.fill(path, drawing::times_alpha(ctx.background, 0.72f * opacity));
    frame.stroke(path, drawing::Stroke(drawing::times_alpha(ctx.secondary_text_color, 0.28f * opacity), 1.0f));
}

void draw_centered_text(drawing::DrawTarget& frame, drawing::PointF at, std::string_view text, float size, drawing::Rgba colour,
                        float alpha) {
    drawing::TextRun run;
    run.content = std::string(text);
    run.position = at;
    run.colour = drawing::times_alpha(colour, alpha);
    // Text is kept to at least 8 units, and a NaN size becomes 8.
    run.size = std::isnan(size) ? 8.0f : std::fmax(size, 8.0f);
    run.line_height = 1.2f;
    run.font = drawing::Font{};
    run.h_align = drawing::HAlign::Center;
    run.v_align = drawing::VAlign::Center;
    frame.fill_text(run);
}

std::string format_whole_seconds(double seconds) {
    // Rounded before it is split into parts, so 59.6 reads 1:00 and not 0:60, and 3599.5 becomes
    // 1:00:00. NaN and negative times show as 0:00.
    const double rounded = (std::isnan(seconds) || seconds < 0.0) ? 0.0 : std::round(seconds);
    const std::uint64_t s = saturating_cast<std::uint64_t>(rounded);
    if (s >= 3600) return fmt::format("{}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

void draw_aspect_mask(const OverlayCanvas& canvas, drawing::DrawTarget& frame, const drawing::RectF& video) {
    const auto target = output_aspect(canvas.aspect_ratio);
    if (!target || video.h <= 0.0f) return;
    // The same window the editor lays the elements out in, so mask and elements agree on where the
    // kept picture is.
    const drawing::RectF crop = kept_window(video, *target, canvas.crop_focus);
    const drawing::Rgba shade{0.0f, 0.0f, 0.0f, 0.8f};
    const auto margin = [&](drawing::RectF m) {
        // Skips margins that are empty but for rounding; an output narrower than the video has
        // none above or below.
        if (m.w > 0.001f && m.h > 0.001f) frame.fill(rect_path(m), shade);
    };
    margin({video.x, video.y, video.w, crop.y - video.y});                               // above
    margin({video.x, crop.y + crop.h, video.w, video.y + video.h - (crop.y + crop.h)});  // below
    // The side strips cover only the window's height, so no two strips overlap: two layers of this
    // shade would give 0.96 instead of 0.8.
    margin({video.x, crop.y, crop.x - video.x, crop.h});                                 // left
    margin({crop.x + crop.w, crop.y, video.x + video.w - (crop.x + crop.w), crop.h});    // right
    frame.stroke(rect_path(crop), drawing::Stroke({1.0f, 1.0f, 1.0f, 0.5f}, 1.5f));
}

}  // namespace corvanta::compositor::overlay
