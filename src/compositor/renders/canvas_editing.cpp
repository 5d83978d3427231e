/*
 * Connects the canvas's editing and instrument drawing to the shared routine record and the
 * per-kind render registry. The one function first assigns slots of the record, then registers a
 * render for each drone instrument and multi-rider widget. The lambdas capture nothing: they
 * forward to a member of whichever canvas they are handed at drawing time, so one registration
 * serves every canvas.
 */
#include "compositor/renders/canvas_editing.h"

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/drawing/lottie_placeholder.h"
#include "compositor/renders/export_routines.h"

namespace corvanta::compositor::renders {

void register_canvas_editing_routines() {
    // Bound by reference so that the assignments reach the shared record; a copy would be lost on
    // return.
    auto& r = overlay::overlay_routines_mut();
    r.draw_lottie_placeholder = drawing::draw_lottie_placeholder;
    // The style context stays unnamed because render_animation_clips takes none; the parameter is
    // there to fit the slot's signature.
    r.render_animation_clips = [](const overlay::OverlayCanvas& canvas, drawing::DrawTarget& frame, const drawing::RectF& video,
                                  const overlay::CanvasInteractionState& interaction, bool chrome,
                                  const drawing::ElementStyleContext&) {
        canvas.render_animation_clips(frame, video, interaction, chrome);
    };
    r.draw_snap_guides = overlay::draw_snap_guides;
    // Borrows the export's own fitting routine, so both size lap rows by the same code. The slot
    // is copied at this moment, so export_readout_routines must already return a valid pointer,
    // and a later change to lap_rows_size does not reach the canvas.
    r.lap_times_fitted_size = export_readout_routines()->lap_rows_size;
    r.render_selection_decoration = [](const overlay::OverlayCanvas& canvas, drawing::DrawTarget& frame,
                                       const drawing::RectF& rect, const overlay::ElementId& id, bool locked,
                                       const overlay::CanvasInteractionState& interaction,
                                       const drawing::ElementStyleContext& context) {
        canvas.render_selection_decoration(frame, rect, id, locked, interaction, context);
    };

    using layout::OverlayType;
    using Args = overlay::ElementRenderArgs;
    // The two drone instruments also take the style context, which the multi-rider renders below
    // do without.
    overlay::register_element_render(OverlayType::AttitudeIndicator, [](const Args& a) {
        a.canvas.render_attitude_indicator(a.frame, a.rect, a.opacity, a.context);
    });
    overlay::register_element_render(OverlayType::GimbalTilt,
                                     [](const Args& a) { a.canvas.render_gimbal_tilt(a.frame, a.rect, a.opacity, a.context); });
    overlay::register_element_render(OverlayType::ClimbProfile,
                                     [](const Args& a) { a.canvas.render_climb_profile(a.frame, a.rect, a.opacity); });
    overlay::register_element_render(OverlayType::SprintCallout,
                                     [](const Args& a) { a.canvas.render_sprint_callout(a.frame, a.rect, a.opacity); });
    // The stat card and the rider board need the element itself, as their column settings are
    // stored in its style.
    overlay::register_element_render(OverlayType::StatCard,
                                     [](const Args& a) { a.canvas.render_stat_card(a.frame, a.rect, a.element, a.opacity); });
    overlay::register_element_render(OverlayType::RiderBoard,
                                     [](const Args& a) { a.canvas.render_rider_board(a.frame, a.rect, a.element, a.opacity); });
    // The pass leaves speed_trail to its GPU primitive; the card serves where the kind is drawn in 2-D.
    overlay::register_element_render(OverlayType::SpeedTrail,
                                     [](const Args& a) { a.canvas.render_speed_trail(a.frame, a.rect, a.opacity); });
    overlay::register_element_render(OverlayType::GhostDelta,
                                     [](const Args& a) { a.canvas.render_ghost_delta(a.frame, a.rect, a.opacity); });
}

}  // namespace corvanta::compositor::renders
