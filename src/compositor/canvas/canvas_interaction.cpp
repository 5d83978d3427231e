/*
 * Turns pointer input over the canvas into editing messages and finds which overlay element,
 * animation clip or resize handle lies under a point. A press runs the hit tests and stores the
 * gesture's starting values in CanvasInteractionState, moves compute new values from that start,
 * and a release ends the gesture. The event handler is const: changes leave it as a CanvasAction,
 * while move_overlay_during_drag and its neighbours are the methods that alter the canvas and
 * clear its caches. Positions and sizes in messages are fractions of the video rectangle, while
 * hit tests work in canvas pixels.
 */
#include "compositor/canvas/canvas_interaction.h"

#include <cmath>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/drawing/shapes.h"
#include "core/numeric.h"

namespace corvanta::compositor::overlay {

namespace {

using project::Anchor;
using drawing::PointF;
using drawing::RectF;
using drawing::SizeF;

// With these anchors x is measured from the right edge, so the drag code flips horizontal movement
// and the guide it reports.
bool right_anchor(Anchor a) { return a == Anchor::TopRight || a == Anchor::CenterRight || a == Anchor::BottomRight; }
bool bottom_anchor(Anchor a) { return a == Anchor::BottomLeft || a == Anchor::BottomCenter || a == Anchor::BottomRight; }
// An element with this anchor grows to both sides at once, so resizing doubles the pointer's
// horizontal movement to keep the edge under the pointer.
bool centred_x(Anchor a) { return a == Anchor::TopCenter || a == Anchor::Center || a == Anchor::BottomCenter; }
bool centred_y(Anchor a) { return a == Anchor::CenterLeft || a == Anchor::Center || a == Anchor::CenterRight; }

bool in_box(PointF p, float x, float y, float size) { return p.x >= x && p.x <= x + size && p.y >= y && p.y <= y + size; }
bool in_rect(PointF p, const RectF& r) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

// The corner boxes of a rectangle, 12 x 12 reaching 2 px outside it, in handle order.
std::uint8_t corner_handle_at(PointF p, const RectF& r) {
    // The numbering is relied on elsewhere: 0 and 2 are the left corners, 0 and 1 the top ones.
    // With r.x = 50 and r.w = 100 the right-hand boxes run from 140 to 152. On a rectangle so
    // small that the boxes overlap, the lowest number wins.
    if (in_box(p, r.x - 2, r.y - 2, 12)) return 0;
    if (in_box(p, r.x + r.w - 10, r.y - 2, 12)) return 1;
    if (in_box(p, r.x - 2, r.y + r.h - 10, 12)) return 2;
    if (in_box(p, r.x + r.w - 10, r.y + r.h - 10, 12)) return 3;
    return kNoHandle;
}

bool is_segment_kind(layout::OverlayType k) {
    return k == layout::OverlayType::SegmentBanner || k == layout::OverlayType::SegmentProgress ||
           k == layout::OverlayType::SegmentResult;
}

// The pointer leads into layout.elements and holds only until that list changes. Null means no
// element has this id.
const layout::OverlayElement* find_element(const OverlayCanvas& c, const ElementId& id) {
    for (const auto& e : c.layout.elements)
        if (e.id == id) return &e;
    return nullptr;
}

// Both pointers are set together or both stay null, so testing clip is enough before using track.
struct ClipRef {
    const project::AnimationTrack* track = nullptr;
    const project::AnimationClip* clip = nullptr;
};

ClipRef find_clip(const std::vector<project::AnimationTrack>& tracks, std::uint64_t id) {
    for (const auto& t : tracks)
        for (const auto& c : t.clips)
            if (c.id == id) return {&t, &c};
    return {};
}

// Must give the same square as animation_clip_square, which places the drawing; otherwise presses
// would miss the clip on screen.
RectF clip_square(const project::AnimationClip& c, const RectF& r) {
    const float s = c.size * r.w;
    return {c.position.x * r.w + r.x - s / 2, c.position.y * r.h + r.y - s / 2, s, s};
}

// Width divided by height for each choice: 16:9, 9:16, square and 4:5. Other values mean no crop,
// and crop_edges then returns no lines.
std::optional<float> crop_ratio(std::uint8_t choice) {
    switch (choice) {
        case 1: return 1.7777778f;
        case 2: return 0.5625f;
        case 3: return 1.0f;
        case 4: return 0.8f;
        default: return std::nullopt;
    }
}

// The crop's edges as fractions of the video: (vertical edges, horizontal edges), each kept only
// strictly inside 0.001..0.999.
SnapGuides crop_edges(const OverlayCanvas& c, float vw, float vh) {
    SnapGuides out;
    const auto r = crop_ratio(c.aspect_ratio);
    // The height is checked before it is used as a divisor; a picture without height has no crop
    // lines.
    if (!r || !(vh > 0.0f)) return out;
    const float v = vw / vh;
    // Edges at the picture's own border are left out. With the focus at 0 the left edge is 0 and
    // is dropped, and only the right one is kept.
    const auto add = [](std::vector<float>& list, float lo, float hi) {
        if (lo > 0.001f) list.push_back(lo);
        if (hi < 0.999f) list.push_back(hi);
    };
    // The picture is wider than the crop, so the sides are cut. On 16:9 with a square crop the
    // kept width is 0.5625 of the picture, and focus 0.5 puts the edges at 0.21875 and 0.78125.
    // Equal ratios cut nothing and give no edges.
    if (v > *r) {
        const float l = (1.0f - *r / v) * c.crop_focus.x;
        add(out.x, l, l + *r / v);
    } else if (v < *r) {
        // The same sum turned round for a picture taller than the crop: focus 0 keeps the top, 1
        // the bottom.
        const float m = (1.0f - v / *r) * c.crop_focus.y;
        add(out.y, m, m + v / *r);
    }
    return out;
}

bool finite(float v) { return std::isfinite(v); }

// No message with a value that is not finite leaves the canvas.
bool finite_message(const CanvasMessageValue& m) {
    using namespace canvas_messages;
    if (const auto* mo = std::get_if<MoveOverlay>(&m)) return finite(mo->x) && finite(mo->y);
    if (const auto* r = std::get_if<ResizeOverlay>(&m)) return finite(r->width) && (!r->height || finite(*r->height));
    if (const auto* mc = std::get_if<MoveAnimationClip>(&m)) return finite(mc->x) && finite(mc->y);
    if (const auto* rc = std::get_if<ResizeAnimationClip>(&m)) return finite(rc->size);
    // The other messages sent from here carry an id or nothing, so there is no number to check.
    return true;
}

// A message that fails the check becomes an empty action, not nullopt: the event still counts as
// handled, but nothing is sent.
CanvasAction captured(CanvasMessageValue m) {
    if (!finite_message(m)) return CanvasAction{};
    return CanvasAction{std::move(m)};
}

// Lets a drag without snapping take the same path through snap_position as one with it, so the
// callers need no second branch.
style::SnapConfig snapping_off() { return style::SnapConfig{false, 0.05f, 0.02f, true}; }

}  // namespace

const std::vector<float>& base_guide_fractions() {
    static const std::vector<float> fractions = [] {
        std::vector<float> f;
        // Gives 41 values from 0 to 1. Each is computed from its index, so rounding errors do not
        // add up along the list.
        for (int i = 0; i <= 40; ++i) f.push_back(static_cast<float>(i) * 0.025f);
        return f;
    }();
    return fractions;
}

std::optional<std::uint64_t> animation_clip_at_point(PointF p, const RectF& r, const std::vector<project::AnimationTrack>& tracks,
                                                     double t, bool all_clips, std::optional<std::uint64_t> selected_track) {
    // Tracks and clips are walked backwards because drawing goes forwards: the one painted last is
    // on top and must be hit first.
    for (auto track = tracks.rbegin(); track != tracks.rend(); ++track) {
        if (!track->visible) continue;
        // The selected track narrows the search only when all clips are shown; in the other case
        // time decides.
        if (all_clips && selected_track && track->id != *selected_track) continue;
        for (auto clip = track->clips.rbegin(); clip != track->clips.rend(); ++clip) {
            if (!all_clips && !clip->is_visible_at(t)) continue;
            if (in_rect(p, clip_square(*clip, r))) return clip->id;
        }
    }
    return std::nullopt;
}

ClipHandleHit animation_clip_handle_at_point(PointF p, const RectF& r, const std::vector<project::AnimationTrack>& tracks,
                                             double t, bool all_clips, std::optional<std::uint64_t> selected_clip) {
    if (!selected_clip) return {};
    // Only the selected clip offers handles, and not while its track is hidden or locked or,
    // unless all clips are shown, while the clip is outside its time.
    const ClipRef found = find_clip(tracks, *selected_clip);
    if (!found.clip || !found.track->visible || found.track->locked) return {};
    if (!all_clips && !found.clip->is_visible_at(t)) return {};
    const std::uint8_t handle = corner_handle_at(p, clip_square(*found.clip, r));
    if (handle == kNoHandle) return {};
    return {selected_clip, handle};
}

// ---- hit tests -------------------------------------------------------------------------------

namespace {
// Decides whether an element can be hit at the current time, so that a press does not pick
// something that is not shown.
bool counts_for_hit(const OverlayCanvas& c, const layout::OverlayElement& e) {
    if (!e.visible) return false;
    switch (e.visibility_mode) {
        case layout::VisibilityMode::AlwaysOn: break;
        case layout::VisibilityMode::Hidden: return false;
        case layout::VisibilityMode::Timed:
            if (e.visibility_window) {
                const auto& w = *e.visibility_window;
                // The end is open and extended by the fade: a window from 10 to 15 with a fade_out
                // of 1 can be hit from 10 up to, but not including, 16. A timed element without a
                // window can be hit at any time.
                if (!(w.start <= c.current_time && c.current_time < w.end + w.fade_out)) return false;
            }
            break;
    }
    // Segment elements can be hit only while the canvas has segments.
    return !is_segment_kind(e.overlay_type) || c.has_segments;
}

}  // namespace

std::optional<ElementId> OverlayCanvas::element_at(PointF p, SizeF canvas) const {
    std::optional<ElementId> best;
    float best_d = 0.0f;
    // Of several elements under the point, the one whose centre is nearest wins, so a small
    // element on a large one can be reached. The walk runs backwards and the comparison is strict,
    // so on a tie the later element in the list stays chosen.
    for (auto it = layout.elements.rbegin(); it != layout.elements.rend(); ++it) {
        if (!counts_for_hit(*this, *it)) continue;
        const RectF r = drawn_rect(*it, canvas.w, canvas.h);
        if (!in_rect(p, r)) continue;
        const float dx = r.x + r.w / 2 - p.x;
        const float dy = r.y + r.h / 2 - p.y;
        // The squared distance orders the candidates just as well, so no root is taken.
        const float d = dx * dx + dy * dy;
        if (!best || d < best_d) {
            best = it->id;
            best_d = d;
        }
    }
    return best;
}

ElementHandleHit OverlayCanvas::resize_handle_at(PointF p, SizeF canvas) const {
    if (!selected_overlay) return {};
    const layout::OverlayElement* e = find_element(*this, *selected_overlay);
    // A locked element shows no handle here, although element_at can still find it for selection.
    if (!e || e->locked || !counts_for_hit(*this, *e)) return {};
    const std::uint8_t handle = corner_handle_at(p, drawn_rect(*e, canvas.w, canvas.h));
    if (handle == kNoHandle) return {};
    return {e->id, handle};
}

std::optional<std::uint64_t> OverlayCanvas::animation_clip_at(PointF p, const RectF& video) const {
    return animation_clip_at_point(p, video, animation_tracks, current_time, animation_edit_mode, selected_animation_track);
}

ClipHandleHit OverlayCanvas::animation_clip_handle_at(PointF p, const RectF& video) const {
    return animation_clip_handle_at_point(p, video, animation_tracks, current_time, animation_edit_mode, selected_animation_clip);
}

// Gives the height, as a fraction of the picture, of an element that stores none. Map elements
// take it from their sized box; for the others it follows from the width: on a 16:9 picture a
// width of 0.3 with aspect ratio 2 gives 1.7778 * 0.3 / 2, about 0.267.
float OverlayCanvas::derived_height_fraction(const layout::OverlayElement& e, float vw, float vh) const {
    if (e.overlay_type == layout::OverlayType::MiniMap || e.overlay_type == layout::OverlayType::TrackMap)
        return vh > 0.0f ? e.sized_box(vw, vh, element_speedometer_style(e), resolve_element_style(e)).h / vh : 0.0f;
    return (vw / vh) * e.size.width / e.effective_aspect_ratio(element_speedometer_style(e), resolve_element_style(e));
}

// The crop's edges are added to the regular grid, so a drag can snap to the visible border of a
// cropped export as well.
SnapGuides OverlayCanvas::snap_guides(float vw, float vh) const {
    SnapGuides guides{base_guide_fractions(), base_guide_fractions()};
    const SnapGuides crop = crop_edges(*this, vw, vh);
    guides.x.insert(guides.x.end(), crop.x.begin(), crop.x.end());
    guides.y.insert(guides.y.end(), crop.y.begin(), crop.y.end());
    return guides;
}

bool OverlayCanvas::move_overlay_during_drag(const ElementId& id, float x, float y) {
    for (auto& e : layout.elements) {
        if (e.id != id) continue;
        e.position = {x, y};
        // Only the first move of a drag clears the caches, since lift_overlay returns early while
        // the same element stays lifted. Later moves leave the other elements' cached geometry in
        // place.
        lift_overlay(id);
        return true;
    }
    return false;
}

// Changing which element is lifted makes the cached layers stale, so they are dropped together
// with the change.
void OverlayCanvas::lift_overlay(const ElementId& id) {
    if (lifted_overlay == id) return;
    lifted_overlay = id;
    caches.clear_all();
}

// Does nothing when no element is lifted, so calling it after any gesture costs no redraw.
void OverlayCanvas::drop_lifted_overlay() {
    if (!lifted_overlay) return;
    lifted_overlay.reset();
    caches.clear_all();
}

void OverlayCanvas::set_aspect_ratio(std::uint8_t choice) {
    // Choosing the current ratio again keeps the caches; a real change refits the lap times
    // element first and then drops the drawings made for the old ratio.
    if (aspect_ratio == choice) return;
    aspect_ratio = choice;
    fit_lap_times_element_height();
    caches.clear_all();
}

// ---- events ----------------------------------------------------------------------------------

std::optional<CanvasAction> OverlayCanvas::handle_canvas_event(CanvasInteractionState& st, const CanvasInput& event,
                                                               const RectF& bounds, std::optional<PointF> pointer) const {
    using namespace canvas_messages;
    if (!overlay_edit_mode && !animation_edit_mode) return std::nullopt;
    // The right and bottom edges are excluded. Without a pointer this is false, and p below stays
    // at its default.
    const bool inside = pointer && pointer->x >= bounds.x && pointer->x < bounds.x + bounds.w && pointer->y >= bounds.y &&
                        pointer->y < bounds.y + bounds.h;
    const PointF p = pointer ? PointF{pointer->x - bounds.x, pointer->y - bounds.y} : PointF{};
    const RectF v = layout_rect(bounds.w, bounds.h);
    // A zero-sized canvas or picture has no positions to give: only a release still ends a gesture.
    const bool usable = v.w > 0.0f && v.h > 0.0f;

    // Modifier keys are recorded wherever the pointer is, so a key pressed outside the canvas
    // already counts when a drag comes back in.
    if (const auto* m = std::get_if<canvas_input::ModifiersChanged>(&event)) {
        st.shift = m->shift;
        st.control = m->control;
        return std::nullopt;
    }

    if (std::holds_alternative<canvas_input::LeftPressed>(event)) {
        if (!inside || !usable) return std::nullopt;
        if (overlay_edit_mode) {
            // Handles are tested before bodies because their boxes overlap the element and reach
            // beyond it; the other way round a press on a corner would start a drag.
            const ElementHandleHit h = resize_handle_at(p, SizeF{bounds.w, bounds.h});
            if (h.id)
                if (const auto* e = find_element(*this, *h.id)) {
                    // An element without a stored height starts from its derived one, so a later
                    // resize with Shift begins at the height that is on screen.
                    const float height = e->size.height ? *e->size.height : derived_height_fraction(*e, v.w, v.h);
                    // The press point and starting size are kept, and each move is measured from
                    // them, so rounding and clamping do not build up. The empty action claims the
                    // press without sending anything yet.
                    st.resizing = ElementResize{e->id, p, e->size.width, height, e->anchor, h.handle};
                    return CanvasAction{};
                }
            if (const auto id = element_at(p, SizeF{bounds.w, bounds.h})) {
                const auto* e = find_element(*this, *id);
                // A locked element can be selected but starts no drag.
                if (e && !e->locked) st.dragging = ElementDrag{e->id, p, {e->position.x, e->position.y}};
                return captured(SelectOverlay{id});
            }
        }
        // With both modes on, elements come first; clips are tried only when the press met no
        // element or handle.
        if (animation_edit_mode) {
            const ClipHandleHit h = animation_clip_handle_at(p, v);
            if (h.clip_id)
                if (const ClipRef c = find_clip(animation_tracks, *h.clip_id); c.clip) {
                    st.resizing_clip = ClipResize{c.clip->id, p, c.clip->size, h.handle};
                    return CanvasAction{};
                }
            if (const auto id = animation_clip_at(p, v))
                if (const ClipRef c = find_clip(animation_tracks, *id); c.clip) {
                    if (!c.track->locked) st.dragging_clip = ClipDrag{c.clip->id, p, {c.clip->position.x, c.clip->position.y}};
                    return captured(SelectAnimationClip{id});
                }
        }
        // A press on empty space clears the element selection in overlay mode. With clip editing
        // alone it is left unhandled.
        if (overlay_edit_mode) return captured(SelectOverlay{std::nullopt});
        return std::nullopt;
    }

    if (std::holds_alternative<canvas_input::PointerMoved>(event)) {
        // Moves outside the canvas change nothing, but the gesture stays in the state and goes on
        // when the pointer returns.
        if (!inside || !usable) return std::nullopt;
        st.pointer = p;
        if (overlay_edit_mode && st.element_resize()) {
            const ElementResize& r = st.resizing;
            // On a picture 1000 wide, dragging a right handle 50 pixels to the right gives 0.05.
            // The sign is turned for left handles, where moving outwards means moving left, and a
            // centred anchor doubles it, so a width of 0.3 becomes 0.4 there.
            float dx = (p.x - r.press.x) / v.w;
            if (r.handle == 0 || r.handle == 2) dx = -dx;
            if (centred_x(r.anchor)) dx *= 2.0f;
            const float width = clamp_to(r.width + dx, 0.05f, 1.2f);
            std::optional<float> height;
            // The height is part of the message only while Shift is held; otherwise it stays empty
            // and the width alone is sent.
            if (st.shift) {
                float dy = (p.y - r.press.y) / v.h;
                if (r.handle == 0 || r.handle == 1) dy = -dy;
                if (centred_y(r.anchor)) dy *= 2.0f;
                height = clamp_to(r.height + dy, 0.05f, 1.2f);
            }
            return captured(ResizeOverlay{r.id, width, height});
        }
        if (animation_edit_mode && st.clip_resize()) {
            const ClipResize& r = st.resizing_clip;
            float ds = (p.x - r.press.x) / v.w;
            if (r.handle == 0 || r.handle == 2) ds = -ds;
            // The size of a clip is a fraction of the picture's width, and it is kept within 0.05
            // and 0.5.
            return captured(ResizeAnimationClip{r.clip_id, clamp_to(r.size + ds, 0.05f, 0.5f)});
        }
        if (overlay_edit_mode && st.dragging) {
            const ElementDrag& d = *st.dragging;
            // The element is looked up again on each move, because it may have been removed since
            // the press.
            const layout::OverlayElement* e = find_element(*this, d.id);
            if (!e) return std::nullopt;
            float dx = (p.x - d.press.x) / v.w;
            float dy = (p.y - d.press.y) / v.h;
            // Anchored positions grow away from their edge: for a right-anchored element a move to
            // the right makes x smaller.
            if (right_anchor(e->anchor)) dx = -dx;
            if (bottom_anchor(e->anchor)) dy = -dy;
            const layout::NormalizedPosition q =
                e->clamp_position({clamp_to(d.position.x + dx, 0.0f, 1.0f), clamp_to(d.position.y + dy, 0.0f, 1.0f)}, v.w / v.h,
                                  element_speedometer_style(*e), resolve_element_style(*e));
            // Snapping is left out for this move when it is switched off, when Control is held, or
            // when the element itself opts out.
            const style::SnapConfig cfg =
                (styles.snap_config.enabled && !st.control && !e->snap_disabled) ? styles.snap_config : snapping_off();
            const SnapGuides guides = snap_guides(v.w, v.h);
            const style::SnapResult s = cfg.snap_position(q.x, q.y, guides.x, guides.y);
            st.snap_guide_x = s.guide_x;
            st.snap_guide_y = s.guide_y;
            // The guide is turned back into a distance from the left edge, as draw_snap_guides
            // needs it: 0.2 from the right is drawn at 0.8.
            if (st.snap_guide_x && right_anchor(e->anchor)) *st.snap_guide_x = 1.0f - *st.snap_guide_x;
            if (st.snap_guide_y && bottom_anchor(e->anchor)) *st.snap_guide_y = 1.0f - *st.snap_guide_y;
            return captured(MoveOverlay{d.id, s.position.first, s.position.second});
        }
        if (animation_edit_mode && st.dragging_clip) {
            const ClipDrag& d = *st.dragging_clip;
            // A clip's position is its centre measured from the top left, so no anchor has to be
            // considered.
            const float qx = clamp_to(d.position.x + (p.x - d.press.x) / v.w, 0.0f, 1.0f);
            const float qy = clamp_to(d.position.y + (p.y - d.press.y) / v.h, 0.0f, 1.0f);
            const style::SnapConfig cfg = (styles.snap_config.enabled && !st.control) ? styles.snap_config : snapping_off();
            const SnapGuides guides = snap_guides(v.w, v.h);
            const style::SnapResult s = cfg.snap_position(qx, qy, guides.x, guides.y);
            st.snap_guide_x = s.guide_x;
            st.snap_guide_y = s.guide_y;
            // Snapping may move the position, so it is limited to the picture once more before it
            // is sent.
            return captured(
                MoveAnimationClip{d.clip_id, clamp_to(s.position.first, 0.0f, 1.0f), clamp_to(s.position.second, 0.0f, 1.0f)});
        }
        // Reached only when no gesture took the move. The hover values of a mode that is off are
        // reset, so nothing stays highlighted after a switch.
        st.hovered_handle = overlay_edit_mode ? resize_handle_at(p, SizeF{bounds.w, bounds.h}) : ElementHandleHit{};
        st.hovered_element = overlay_edit_mode ? element_at(p, SizeF{bounds.w, bounds.h}) : std::nullopt;
        st.hovered_clip_handle = animation_edit_mode ? animation_clip_handle_at(p, v) : ClipHandleHit{};
        st.hovered_clip = animation_edit_mode ? animation_clip_at(p, v) : std::nullopt;
        return std::nullopt;
    }

    if (std::holds_alternative<canvas_input::LeftReleased>(event)) {
        // A release is handled wherever the pointer is, so a gesture can also end outside the
        // canvas. For a resize the handle alone marks it as running; the other fields keep their
        // last values.
        if (overlay_edit_mode && st.element_resize()) {
            st.resizing.handle = kNoHandle;
            return captured(InteractionEnded{});
        }
        if (overlay_edit_mode && st.dragging) {
            st.dragging.reset();
            // The guides are cleared with the drag; left set, they would stay highlighted after
            // it.
            st.snap_guide_x.reset();
            st.snap_guide_y.reset();
            return captured(InteractionEnded{});
        }
        if (animation_edit_mode && st.clip_resize()) {
            st.resizing_clip.handle = kNoHandle;
            return captured(InteractionEnded{});
        }
        if (animation_edit_mode && st.dragging_clip) {
            st.dragging_clip.reset();
            st.snap_guide_x.reset();
            st.snap_guide_y.reset();
            return captured(InteractionEnded{});
        }
    }
    return std::nullopt;
}

// Follows the order of a press, handles before bodies and elements before clips, so the cursor
// announces what a press would do. A running gesture comes first and keeps its cursor even outside
// the canvas.
CanvasCursor OverlayCanvas::cursor_for(const CanvasInteractionState& st, const RectF& bounds,
                                       std::optional<PointF> pointer) const {
    const auto diagonal = [](std::uint8_t handle) {
        // Handles 1 and 2, top right and bottom left, lie on one diagonal; 0 and 3 lie on the
        // other.
        return (handle == 1 || handle == 2) ? CanvasCursor::ResizeNeSw : CanvasCursor::ResizeNwSe;
    };
    if (!overlay_edit_mode && !animation_edit_mode) return CanvasCursor::Default;
    if (overlay_edit_mode && st.element_resize()) return diagonal(st.resizing.handle);
    if (animation_edit_mode && st.clip_resize()) return diagonal(st.resizing_clip.handle);
    if ((overlay_edit_mode && st.dragging) || (animation_edit_mode && st.dragging_clip)) return CanvasCursor::Grabbing;
    const bool inside = pointer && pointer->x >= bounds.x && pointer->x < bounds.x + bounds.w && pointer->y >= bounds.y &&
                        pointer->y < bounds.y + bounds.h;
    if (!inside) return CanvasCursor::Default;
    const PointF p{pointer->x - bounds.x, pointer->y - bounds.y};
    const RectF v = layout_rect(bounds.w, bounds.h);
    if (overlay_edit_mode)
        if (const auto h = resize_handle_at(p, SizeF{bounds.w, bounds.h}); h.id) return diagonal(h.handle);
    if (animation_edit_mode)
        if (const auto h = animation_clip_handle_at(p, v); h.clip_id) return diagonal(h.handle);
    if (overlay_edit_mode)
        if (const auto id = element_at(p, SizeF{bounds.w, bounds.h}))
            if (const auto* e = find_element(*this, *id); e && !e->locked) return CanvasCursor::Grab;
    if (animation_edit_mode)
        if (const auto id = animation_clip_at(p, v)) {
            const ClipRef c = find_clip(animation_tracks, *id);
            // A locked clip can be pressed to select it but not dragged, so it gets no grab
            // cursor.
            return (c.track && c.track->locked) ? CanvasCursor::Default : CanvasCursor::Grab;
        }
    return CanvasCursor::Default;
}

// ---- guides ----------------------------------------------------------------------------------

void draw_snap_guides(const OverlayCanvas& canvas, drawing::DrawTarget& frame, const RectF& v, const CanvasInteractionState& st) {
    const drawing::Rgba magenta{1.0f, 0.0f, 0.8f, 0.8f};
    const drawing::Stroke hit(magenta, 2.0f);
    const drawing::Stroke faint({1.0f, 1.0f, 1.0f, 0.15f}, 1.0f);
    // Draws the same fractions that snap_guides offers, so an element snaps to lines that can be
    // seen.
    for (const float f : base_guide_fractions()) {
        const float x = v.x + f * v.w;
        frame.stroke(drawing::line_path({x, v.y}, {x, v.y + v.h}), st.snap_guide_x == f ? hit : faint);
    }
    for (const float f : base_guide_fractions()) {
        const float y = v.y + f * v.h;
        frame.stroke(drawing::line_path({v.x, y}, {v.x + v.w, y}), st.snap_guide_y == f ? hit : faint);
    }
    const SnapGuides crop = crop_edges(canvas, v.w, v.h);
    const drawing::Stroke cyan({0.0f, 0.8f, 1.0f, 0.4f}, 1.5f);
    // The comparison allows 0.001, because a guide turned round with 1 - x can differ from the
    // crop edge by rounding.
    const auto matches = [](const std::optional<float>& guide, float f) { return guide && std::fabs(*guide - f) < 0.001f; };
    // The crop's lines are drawn after the grid and so stay visible where they meet it.
    for (const float f : crop.x) {
        const float x = v.x + f * v.w;
        frame.stroke(drawing::line_path({x, v.y}, {x, v.y + v.h}), matches(st.snap_guide_x, f) ? hit : cyan);
    }
    for (const float f : crop.y) {
        const float y = v.y + f * v.h;
        frame.stroke(drawing::line_path({v.x, y}, {v.x + v.w, y}), matches(st.snap_guide_y, f) ? hit : cyan);
    }
}

}  // namespace corvanta::compositor::overlay
