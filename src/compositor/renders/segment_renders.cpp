#include "compositor/renders/segment_renders.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/canvas/render_plan.h"
#include "compositor/drawing/ink_extent.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/renders/celebration_player.h"
#include "compositor/renders/instrument_room.h"
#include "compositor/renders/kept_steps.h"
#include "compositor/renders/row_keep_clear.h"
#include "compositor/segment_overlay/components/theme_dispatch.h"
#include "compositor/voxel_luxe/elevation_panel_box.h"
#include "compositor/voxel_luxe/segment_panel_box.h"
#include "compositor/voxel_luxe/speedometer_box.h"

namespace corvanta::compositor::renders {

using layout::OverlayType;

std::uint8_t segment_theme_choice(const layout::OverlayElement& e) {
    if (const auto type = layout::override_segment_theme(e)) return static_cast<std::uint8_t>(*type);
    return drawing::kStateThemeChoice;
}

bool card_keeps_clear_of(const layout::OverlayElement& other, const layout::OverlayElement& card) {
    // A progress card and another progress element would each wait on where the other stands; an
    // element that gives way to the cards waits on the progress card's place. A banner keeps clear
    // only of the elements that do not make way for it: the progress card keeps clear of it.
    const bool both_progress =
        card.overlay_type == OverlayType::SegmentProgress && other.overlay_type == OverlayType::SegmentProgress;
    if (card.overlay_type == OverlayType::SegmentBanner &&
        (other.overlay_type == OverlayType::SegmentBanner || other.overlay_type == OverlayType::SegmentProgress ||
         gives_way_to_cards(other)))
        return false;
    const bool gives_way = card.overlay_type == OverlayType::SegmentProgress && gives_way_to_cards(other);
    return other.visible && other.visibility_mode != layout::VisibilityMode::Hidden &&
           other.overlay_type != OverlayType::SegmentResult && other.id != card.id && !both_progress && !gives_way &&
           !(gives_way_to_cards(card) && gives_way_to_cards(other));
}

namespace {
thread_local int standing_still_depth = 0;
}  // namespace

StandingStill::StandingStill() { ++standing_still_depth; }
StandingStill::~StandingStill() { --standing_still_depth; }
bool standing_still_now() { return standing_still_depth > 0; }

layout::OverlayElement standing_still(const layout::OverlayElement& e) {
    auto still = e;
    for (auto& b : still.id.bytes) b = static_cast<std::uint8_t>(b ^ 0x5a);
    return still;
}

bool on_small_file() {
    const auto file = drawing::file_frame_lines();
    return file && file->lines > 0.0f && file->lines < 1080.0f;
}

bool gives_way_to_cards(const layout::OverlayElement& e) { return e.overlay_type == OverlayType::TimeInZones; }

bool gives_way_to(const layout::OverlayElement& other, const layout::OverlayElement& card) {
    const bool weighs = card.overlay_type == OverlayType::SegmentProgress || card.overlay_type == OverlayType::SegmentBanner;
    return weighs && gives_way_to_cards(other) && other.visible && other.visibility_mode != layout::VisibilityMode::Hidden;
}

drawing::RectF given_way(const drawing::DrawTarget& frame, const layout::OverlayElement& e, const drawing::RectF& rect,
                         std::span<const drawing::RectF> keep_clear,
                         const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw) {
    if (keep_clear.empty() || standing_still_depth > 0 || !on_small_file()) return rect;
    // Finding its step is costly and the answer holds while it draws the same box and its
    // neighbours keep their places: each drawing thread keeps its last few.
    thread_local KeptSteps<drawing::PointF> kept(8);
    const auto size = frame.size();
    const std::string id = e.id.to_string();
    drawing::InkExtent ink(size);
    draw(ink, rect);
    const auto& box = ink.box();
    if (!box) return rect;
    if (const auto* k = kept.find(id, rect, *box, size, keep_clear)) return {rect.x + k->x, rect.y + k->y, rect.w, rect.h};
    drawing::PointF step;
    {
        // Both casings and the smoothing of the ink's edge come on top of the probe's boxes.
        const float gap = std::fmax(drawing::legible_px(8.0f), 6.0f);
        // Up or down its column first: beside it stand the cards that make way for it. On a wide
        // file, where the banner rises for the column, and on a square one, where the cards close
        // up for it, it closes up when the column holds no more.
        const drawing::RectF room = drawing::layout_room(frame);
        const bool squeezes = room.w > room.h || drawing::column_closes_up(frame);
        const auto wanted = squeezes ? drawing::squeezed_giving_way_step(*box, keep_clear, room, gap)
                                     : drawing::giving_way_step(*box, keep_clear, room, gap);
        if (wanted) {
            // Grown within the frame, it keeps its share of the room on either side, so moving its
            // rect moves what it draws by less: the rect moves on until the ink stands where clear.
            const drawing::PointF goal{box->x + wanted->x, box->y + wanted->y};
            step = *wanted;
            for (int pass = 0; pass < 4; ++pass) {
                drawing::InkExtent moved(size);
                draw(moved, {rect.x + step.x, rect.y + step.y, rect.w, rect.h});
                if (!moved.box()) break;
                const float off_x = goal.x - moved.box()->x, off_y = goal.y - moved.box()->y;
                if (std::fabs(off_x) < 0.25f && std::fabs(off_y) < 0.25f) break;
                step.x += off_x;
                step.y += off_y;
            }
            // Whole pixels, as the step was found: its texts stay as crisp as where it was laid out.
            step = {std::round(step.x), std::round(step.y)};
        }
    }
    kept.keep(id, rect, *box, size, keep_clear, step);
    return {rect.x + step.x, rect.y + step.y, rect.w, rect.h};
}

namespace {
std::uint8_t gpu_kind(const overlay::OverlayCanvas& c, const layout::OverlayElement& e) {
    return overlay::render_plan::element_gpu_kind(c, e, c.segment_state ? c.segment_state->theme.theme_type
                                                                         : segment_overlay::ThemeType{});
}
}  // namespace

bool seen_by_its_rect(std::uint8_t kind) {
    namespace plan = overlay::render_plan;
    return kind != plan::kCanvas && kind != plan::kSpeedTrail && kind != plan::kPixelSegmentPanel;
}

drawing::RectF gpu_instrument_box(const drawing::RectF& rect, std::uint8_t kind, style::SpeedometerStyle look, float width,
                                  float height, const std::optional<drawing::Legibility>& laid_out) {
    using S = style::SpeedometerStyle;
    if (kind != overlay::render_plan::kVoxelLuxeSpeedometer || (look != S::VoxelLuxe && look != S::PixelGlow)) return rect;
    return voxel_luxe::speedometer_readout_box(rect, width, height, laid_out, look == S::PixelGlow);
}

drawing::RectF gpu_instrument_card_box(const drawing::RectF& rect, std::uint8_t kind, style::SpeedometerStyle look, float width,
                                       float height, const std::optional<drawing::Legibility>& laid_out) {
    const auto box = gpu_instrument_box(rect, kind, look, width, height, laid_out);
    using S = style::SpeedometerStyle;
    if (kind != overlay::render_plan::kVoxelLuxeSpeedometer || (look != S::VoxelLuxe && look != S::PixelGlow)) return box;
    const auto drawn = voxel_luxe::speedometer_drawn_box(rect, width, height, laid_out, look == S::PixelGlow);
    return drawn ? drawing::united(box, *drawn) : box;
}

void add_gpu_instrument_boxes(std::vector<drawing::RectF>& out, const drawing::RectF& rect, std::uint8_t kind,
                              style::SpeedometerStyle look, float width, float height,
                              const std::optional<drawing::Legibility>& laid_out) {
    out.push_back(gpu_instrument_box(rect, kind, look, width, height, laid_out));
    // A box of its own: one over the graph's whole width raised to the label would hold off what
    // stands above the graph's line alone.
    if (kind == overlay::render_plan::kVoxelLuxeElevationGraph)
        if (const auto label = voxel_luxe::elevation_label_box(rect, width, height, laid_out)) out.push_back(*label);
}

drawing::RectF canvas_gpu_drawn(const overlay::OverlayCanvas& c, const layout::OverlayElement& e, const drawing::RectF& rect,
                                drawing::SizeF size) {
    const auto kind = gpu_kind(c, e);
    if (!seen_by_its_rect(kind)) return rect;
    std::vector<drawing::RectF> boxes;
    add_gpu_instrument_boxes(boxes, rect, kind, c.element_speedometer_style(e), size.w, size.h,
                             c.legibility(size.w, size.h, 1.0f));
    auto box = rect;
    for (const auto& b : boxes) box = drawing::united(box, b);
    return box;
}

void add_canvas_neighbour(std::vector<drawing::RectF>& out, const overlay::OverlayCanvas& c, const layout::OverlayElement& other,
                          const drawing::DrawTarget& frame) {
    const auto size = frame.size();
    if (const auto kind = gpu_kind(c, other); seen_by_its_rect(kind)) {
        const auto rect = c.element_rect(canvas_instrument_in_room(c, other), size.w, size.h, c.video_aspect_or_default());
        add_gpu_instrument_boxes(out, rect, kind, c.element_speedometer_style(other), size.w, size.h,
                                 c.legibility(size.w, size.h, 1.0f));
        return;
    }
    const auto rect = c.element_rect(other, size.w, size.h, c.video_aspect_or_default());
    out.push_back(row_neighbour_box(frame, rect, c.drawn_ink(other, size.w, size.h)));
}

std::vector<drawing::RectF> canvas_neighbours(const overlay::OverlayCanvas& c, const layout::OverlayElement& e,
                                              drawing::SizeF size, bool still) {
    std::vector<drawing::RectF> others;
    const auto laid_out = c.legibility(size.w, size.h, 1.0f);
    for (const auto& other : c.layout.elements) {
        if (still) {
            if (!gives_way_to(other, e)) continue;
            const StandingStill scope;
            const auto still_one = standing_still(other);
            others.push_back(ink_or_rect(c.element_rect(still_one, size.w, size.h, c.video_aspect_or_default()),
                                         c.drawn_ink(still_one, size.w, size.h)));
            continue;
        }
        if (!card_keeps_clear_of(other, e)) continue;
        const auto rect = c.element_rect(canvas_instrument_in_room(c, other), size.w, size.h, c.video_aspect_or_default());
        // On a small file the panel steps clear of what it keeps clear of, none of which waits on this card.
        const auto panel_around =
            draws_segment_panel(other) && on_small_file() ? canvas_neighbours(c, other, size) : std::vector<drawing::RectF>{};
        const bool gpu_readout = overlay::render_plan::element_gpu_kind(c, other, segment_overlay::ThemeType{}) ==
                                 overlay::render_plan::kVoxelLuxeElevationGraph;
        const bool by_rect = seen_by_its_rect(gpu_kind(c, other));
        const auto drawn = by_rect ? gpu_instrument_card_box(rect, gpu_kind(c, other), c.element_speedometer_style(other), size.w,
                                                             size.h, laid_out)
                                   : ink_or_rect(rect, c.drawn_ink(other, size.w, size.h));
        others.push_back(neighbour_box(other, rect, drawn, size.w, size.h, laid_out, panel_around, gpu_readout));
    }
    return others;
}

bool stands_below_banner(const layout::OverlayElement& other) {
    return other.overlay_type == OverlayType::SegmentProgress && other.visible &&
           other.visibility_mode != layout::VisibilityMode::Hidden && !draws_segment_panel(other);
}

std::vector<drawing::CardBelow> canvas_cards_below(const overlay::OverlayCanvas& c, drawing::SizeF size) {
    std::vector<drawing::CardBelow> below;
    for (const auto& other : c.layout.elements) {
        if (!stands_below_banner(other)) continue;
        const StandingStill scope;
        const auto still = standing_still(other);
        const auto ink = c.drawn_ink(still, size.w, size.h);
        if (!ink) continue;
        below.push_back({c.element_rect(still, size.w, size.h, c.video_aspect_or_default()), *ink,
                         canvas_neighbours(c, other, size, true)});
    }
    return below;
}

bool keeps_clear(const layout::OverlayElement& e, const segment_overlay::state::SegmentOverlayState& state) {
    if (e.overlay_type == OverlayType::SegmentResult) return !state.completed.empty();
    if (e.overlay_type == OverlayType::SegmentBanner) return !state.active.empty();
    return e.overlay_type == OverlayType::SegmentProgress &&
           std::any_of(state.active.begin(), state.active.end(), [](const auto& s) { return !s.completed(); });
}

drawing::RectF ink_or_rect(const drawing::RectF& rect, const std::optional<drawing::RectF>& ink) { return ink ? *ink : rect; }

layout::OverlayElement panel_stand_in(const layout::OverlayElement& e) {
    // The Pixel Segment theme is the modern look with its progress drawn as the GPU panel.
    auto card = e;
    card.style_override = style::StyleOverride{segment_overlay::ThemeType::Modern};
    return card;
}

bool draws_segment_panel(const layout::OverlayElement& e) {
    return e.overlay_type == OverlayType::SegmentProgress &&
           layout::override_segment_theme(e) == segment_overlay::ThemeType::RetroPixel;
}

std::optional<drawing::PointF> segment_panel_move(const overlay::OverlayCanvas& c, const layout::OverlayElement& e) {
    const auto& file = c.file_frame;
    if (!file || !(file->w >= 1.0f) || !(file->h >= 1.0f) || !(std::fmin(file->w, file->h) < 1080.0f))
        return drawing::PointF{};
    const auto rect = c.element_rect(e, file->w, file->h, c.video_aspect_or_default());
    const auto laid_out = c.legibility(file->w, file->h, 1.0f);
    const auto moved = voxel_luxe::segment_panel_place(rect, file->w, file->h, laid_out, canvas_neighbours(c, e, *file));
    if (!moved) return std::nullopt;
    return drawing::PointF{(moved->x - rect.x) / file->w, (moved->y - rect.y) / file->h};
}

drawing::RectF neighbour_box(const layout::OverlayElement& other, const drawing::RectF& rect, const drawing::RectF& drawn,
                             float width, float height, const std::optional<drawing::Legibility>& laid_out,
                             std::span<const drawing::RectF> panel_around, bool gpu_readout) {
    if (gpu_readout && other.overlay_type == OverlayType::ElevationGraph) {
        // The readout panel's label, as the column neighbours and a click see it: the panel's room
        // for its side glow left of the graph holds no ink.
        const auto label = voxel_luxe::elevation_label_box(rect, width, height, laid_out);
        return label ? drawing::united(drawn, *label) : drawn;
    }
    // As the export picks the GPU panel: by the element's own theme.
    if (!draws_segment_panel(other)) return drawn;
    const auto placed = voxel_luxe::segment_panel_place(rect, width, height, laid_out, panel_around);
    // With no place for the panel, the 2-D card drawn instead is what `drawn` holds.
    if (!placed) return drawn;
    const auto panel = voxel_luxe::segment_panel_ink(*placed, width, height, laid_out);
    return panel ? drawing::united(*placed, *panel) : *placed;
}

bool render_segment_element(drawing::DrawTarget& frame, const layout::OverlayElement& e, const drawing::RectF& rect,
                            float opacity, const SegmentElementInputs& in) {
    const auto choice = segment_theme_choice(e);
    switch (e.overlay_type) {
        case OverlayType::SegmentBanner:
            drawing::draw_segment_banner(frame, in.state, rect, in.time, in.metric, opacity, choice, in.style, in.keep_clear,
                                         in.below, in.giving_way);
            return true;
        case OverlayType::SegmentProgress:
            drawing::draw_segment_progress(frame, in.state, rect, in.time, in.current_distance, in.metric, opacity, choice,
                                           in.style, in.keep_clear, in.giving_way);
            return true;
        case OverlayType::SegmentResult:
            drawing::draw_segment_result(frame, in.state, rect, in.time, opacity, in.celebration, choice, in.style, in.keep_clear);
            return true;
        default: return false;
    }
}

namespace {
// `rect` cut back off each box it meets, on the side that leaves it the most room; a box it
// cannot be cut clear of leaves it as it is.
drawing::RectF cut_clear_of(drawing::RectF rect, std::span<const drawing::RectF> boxes) {
    for (const auto& b : boxes) {
        if (!(rect.x < b.x + b.w && b.x < rect.x + rect.w && rect.y < b.y + b.h && b.y < rect.y + rect.h)) continue;
        const drawing::RectF cuts[] = {{rect.x, rect.y, rect.w, b.y - rect.y},
                                       {rect.x, b.y + b.h, rect.w, rect.y + rect.h - (b.y + b.h)},
                                       {rect.x, rect.y, b.x - rect.x, rect.h},
                                       {b.x + b.w, rect.y, rect.x + rect.w - (b.x + b.w), rect.h}};
        const drawing::RectF* best = nullptr;
        for (const auto& cut : cuts)
            if (cut.w > 0.0f && cut.h > 0.0f && (!best || cut.w * cut.h > best->w * best->h)) best = &cut;
        if (best) rect = *best;
    }
    return rect;
}

void render(const overlay::ElementRenderArgs& a) {
    const auto& c = a.canvas;
    // A canvas without a segment state draws none of the segment kinds.
    if (!c.segment_state) return;
    std::optional<double> distance;
    if (c.current_sample) distance = c.current_sample->distance_m;
    const LottieCelebrationPlayer celebration(c.lottie_cache);
    // A progress or result card keeps clear of the other elements where the pass draws them, as
    // the export's card does of where the file's draw.
    // Standing still, a card draws where it is laid out.
    std::vector<drawing::RectF> others, giving_way;
    std::vector<drawing::CardBelow> below;
    // The panel is the GPU layer's; the canvas draws it only as the 2-D card where the file's frame
    // has no place for it.
    const bool panel = draws_segment_panel(a.element);
    if (panel && segment_panel_move(c, a.element)) return;
    const auto element = panel ? panel_stand_in(a.element) : a.element;
    const auto size = a.frame.size();
    const auto rect = panel ? c.element_rect(element, size.w, size.h, c.video_aspect_or_default()) : a.rect;
    const bool steps_clear = on_small_file() && !standing_still_now();
    const bool shows = keeps_clear(a.element, *c.segment_state);
    if (shows && steps_clear) {
        others = canvas_neighbours(c, a.element, size);
        giving_way = canvas_neighbours(c, a.element, size, true);
        if (a.element.overlay_type == OverlayType::SegmentBanner) below = canvas_cards_below(c, size);
    }
    // Where it steps clear of its neighbours it is clicked clear of them too, shown or waiting for
    // its segment: its box reached over the instrument below it, and a press on that took the card.
    if (!panel && steps_clear && overlay::noting_moved_rect()) {
        const auto cut = cut_clear_of(a.rect, shows ? std::span<const drawing::RectF>(others)
                                                    : std::span<const drawing::RectF>(canvas_neighbours(c, a.element, size)));
        if (!(cut == a.rect)) overlay::note_moved_rect(cut);
    }
    const SegmentElementInputs in{*c.segment_state,
                                  c.current_time,
                                  distance,
                                  c.unit_system != 1,
                                  {a.context.accent_color, a.context.gradient_accent_color, a.context.font},
                                  &celebration,
                                  others,
                                  giving_way,
                                  below};
    render_segment_element(a.frame, element, rect, a.opacity, in);
}
}  // namespace

void register_segment_renders() {
    for (const auto kind : {OverlayType::SegmentBanner, OverlayType::SegmentProgress, OverlayType::SegmentResult})
        overlay::register_element_render(kind, render);
}

}  // namespace corvanta::compositor::renders
