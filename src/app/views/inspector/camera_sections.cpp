/*
 * Turns a clip's camera settings and the camera lane's selection into inspector sections. The
 * selection is checked against the clip first; only a selection that still names one of its Shots
 * yields the Shot section, and only a selected key found on that Shot yields the keyframe section,
 * while the whole-clip section follows for every clip with camera settings. The builders rely on
 * those checks and dereference without repeating them. Controls change nothing directly: they
 * carry messages aimed either at the clip's base view or at the selected Shot.
 */
#include "app/views/inspector/camera_sections.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/views/inspector/clip_controls.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/buttons.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/rows.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "text_format/time_text.h"
#include "timeline/camera.h"
#include "timeline/camera_lane_rows.h"
#include "timeline/camera_names.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using timeline::CameraShot;
using timeline::CameraView;
using timeline::ShotCurve;
using timeline::ShotKey;
using ui::Length;

namespace {

using CM = CameraMessage;

// The position is the lens code sent in the messages and also the value view_look returns, so
// reordering the names would mark the wrong segment.
constexpr std::array<std::string_view, 3> kLooks{"Natural", "Wide", "Planet"};

// With `shot` true the options edit the selected Shot, otherwise the clip's base lens. The marker
// comes from the view itself, so `view` must be the one those messages change.
ui::Element look_control(const CameraView& view, bool shot) {
    std::vector<SegmentedOption> options;
    for (std::uint8_t i = 0; i < kLooks.size(); ++i)
        options.push_back(
            {kLooks[i], shot ? shot_edit_message(ShotEdit{ShotEdit::ChangeLens{i}}) : camera_message(CM{CM::SetBaseLens{i}})});
    const auto look = view_look(view);
    return compact_segmented_control(options, look, static_cast<float>(look));
}

ui::Element looks_row(std::string text) {
    auto r = centred_row({label("Looks", 12, bs::TEXT_MUTED), ui::horizontal_space(), label(text, 12, bs::TEXT)});
    r.width(Length::fill());
    return r;
}

ui::Element wide_button(std::string_view text, Message message) {
    return full_width_button(text, std::move(message), ui::ButtonStyleFn(bs::secondary), bs::TEXT);
}

// The Shot and its selected Stop when the camera lane's selection names this clip.
struct ShotSelection {
    // Points into the clip's own list of shots and owns nothing, so it must not be kept past a
    // change to that list.
    const CameraShot* shot = nullptr;
    std::optional<std::size_t> stop;  // a valid Stop index only
};

// The selection is stored as a clip id and indices, which can stop matching after an edit. Another
// clip, no camera settings or a Shot index past the end all give no selection.
std::optional<ShotSelection> selected_shot(const AppState& state, const timeline::Clip& clip) {
    const auto& sel = state.editor.timeline_canvas.selected_shot;
    if (!sel || sel->first.clip != clip.id || !clip.reframe) return std::nullopt;
    const auto& shots = clip.reframe->shots;
    if (sel->first.index >= shots.size()) return std::nullopt;
    ShotSelection out{&shots[sel->first.index], std::nullopt};
    // A Stop index past the end is dropped and the Shot itself stays selected. With 2 stops, index
    // 1 is kept and index 2 is not.
    if (sel->second && *sel->second < out.shot->stops.size()) out.stop = sel->second;
    return out;
}

// Requires `clip.reframe` to be set; camera_sections returns early when it is not.
ui::Element ahead_section(const AppState& state, const timeline::Clip& clip) {
    const auto& reframe = *clip.reframe;
    const auto range = zoom_range(reframe.base);
    std::vector<ui::Element> reframing{
        wide_button(state.camera.steer_mode ? "Done Reframing" : "Reframe  R", camera_message(CM{CM::ToggleSteerMode{}}))};
    // Counts the clips with camera settings across the whole timeline. The button that copies to
    // all of them appears from two upwards, since with a single one there is no other clip to
    // receive the camera.
    const auto with_reframe = std::count_if(state.document.timeline.clips.begin(), state.document.timeline.clips.end(),
                                            [](const timeline::Clip& c) { return c.reframe.has_value(); });
    if (with_reframe >= 2)
        reframing.push_back(wide_button("Apply to All 360 Clips", camera_message(CM{CM::ApplyCameraToAll360Clips{}})));

    std::vector<ui::Element> move_head{label("Default Move", 12, bs::TEXT_MUTED), ui::horizontal_space()};
    // The link that applies the default move to shots is offered only when this clip has at least
    // one.
    if (!reframe.shots.empty()) {
        auto apply = ui::button(label("Apply to All Shots", 12, bs::ACCENT));
        apply.padding(ui::Padding(4, 0))
            .style(ui::ButtonStyleFn(bs::accent_text))
            .on_press(camera_message(CM{CM::ApplyMoveToOtherShots{}}));
        move_head.push_back(apply);
    }
    auto head = centred_row(std::move(move_head));
    head.width(Length::fill());

    return column(
        {label("Where the camera looks between Shots. A Shot's own lens and zoom are in its Shot section.", 10, bs::TEXT_MUTED)
             .wrap(true),
         looks_row(look_direction_label(reframe.base)), look_control(reframe.base, false),
         degree_slider_row("Zoom", range.min, range.max, reframe.base.hfov_deg, SliderTarget::ClipZoom),
         toggle_row("Level the Horizon", std::nullopt, reframe.level_horizon ? 1.0f : 0.0f,
                    camera_message(CM{CM::SetLevelHorizon{!reframe.level_horizon}}), 8, 0),
         column(std::move(reframing), 8), column({head, default_move_picker(state.camera.default_shot_move)}, 4)},
        8);
}

ui::Element made_from_block(const timeline::MadeFrom& made) {
    std::vector<ui::Element> items{label(
        fmt::format("Made from the \xE2\x80\x9C{}\xE2\x80\x9D move", timeline::named_move_label(made.move)), 10, bs::TEXT_MUTED)};
    if (made.side) {
        const std::array<SegmentedOption, 2> sides{
            SegmentedOption{"Left", shot_edit_message(ShotEdit{ShotEdit::ChangeDirection{timeline::MoveSide::Left}})},
            SegmentedOption{"Right", shot_edit_message(ShotEdit{ShotEdit::ChangeDirection{timeline::MoveSide::Right}})}};
        // The enum value serves directly as the segment index, so Left must be 0 and Right 1 for
        // the marker to agree with the options above.
        const auto i = static_cast<std::size_t>(*made.side);
        items.push_back(labelled_control("Direction", compact_segmented_control(sides, i, static_cast<float>(i))));
    }
    std::vector<SegmentedOption> paces;
    for (auto p : {timeline::MovePace::Relaxed, timeline::MovePace::Normal, timeline::MovePace::Quick})
        paces.push_back({timeline::move_pace_label(p), shot_edit_message(ShotEdit{ShotEdit::ChangePace{p}})});
    // Compares by name, so the index does not depend on the enum's numeric values. Whatever is
    // neither Relaxed nor Quick marks Normal.
    const std::size_t pace = made.pace == timeline::MovePace::Relaxed ? 0 : made.pace == timeline::MovePace::Quick ? 2 : 1;
    items.push_back(labelled_control("Pace", compact_segmented_control(paces, pace, static_cast<float>(pace))));
    return column(std::move(items), 4);
}

// One button serves both cases: with a Stop selected it deletes just that Stop, otherwise the
// entire Shot.
ui::Element delete_button(bool stop) {
    auto b = padded_button(svg_icon(icons::trash(), 16, bs::DANGER), ui::Padding(10, 12), ui::ButtonStyleFn(bs::secondary),
                           shot_edit_message(stop ? ShotEdit{ShotEdit::DeleteSelectedStop{}} : ShotEdit{ShotEdit::DeleteShot{}}));
    return ui::tooltip(b, tooltip_text(stop ? "Delete Stop" : "Delete Shot", 10), ui::TooltipSide::Top);
}

ui::Element pair_row(ui::Element a, ui::Element b) {
    auto r = ui::row({std::move(a), std::move(b)});
    r.spacing(8).width(Length::fill()).align_y(ui::Align::Center);
    return r;
}

// With a Stop selected, the looks text, lens, zoom and tilt show the Stop's view, while the name,
// move and timing rows still show the Shot's own values.
ui::Element shot_section(const timeline::Clip& clip, const ShotSelection& sel) {
    const CameraShot& shot = *sel.shot;
    // Indexing without a check is allowed because selected_shot keeps only a Stop index that is in
    // range.
    const CameraView& view = sel.stop ? shot.stops[*sel.stop].view : shot.view;
    // The zoom limits depend on the lens of the view being shown, so they must come from this same
    // view and not from the Shot when a Stop is selected.
    const auto range = zoom_range(view);
    std::vector<ui::Element> items{shot_name_section("Name", "Shot", shot.name),
                                   looks_row(shot_looks_text(*clip.reframe, shot, sel.stop))};
    if (shot.made_from) items.push_back(made_from_block(*shot.made_from));
    if (sel.stop) {
        // Select with no Stop given returns the selection to the Shot, after which this row is no
        // longer built.
        auto back = text_button("Back to the Shot", shot_edit_message(ShotEdit{ShotEdit::Select{}}), ui::ButtonStyleFn(bs::ghost),
                                bs::TEXT_MUTED);
        auto r = centred_row({label(stop_title(shot, *sel.stop), 12, bs::ACCENT), ui::horizontal_space(), back});
        r.width(Length::fill());
        items.push_back(r);
    }
    items.push_back(look_control(view, true));
    items.push_back(degree_slider_row("Zoom", range.min, range.max, view.hfov_deg, SliderTarget::ShotZoom));
    items.push_back(degree_slider_row("Tilt", -45, 45, view.roll_deg, SliderTarget::ShotTilt));
    items.push_back(camera_move_picker(shot));
    // These messages carry a change in seconds, not a new length, so the negative amount on the
    // minus button shortens the part. The swings move by 0.1 s and the hold by 0.5 s.
    items.push_back(seconds_stepper_row("Swing in", shot.swing_in, shot_edit_message(ShotEdit{ShotEdit::LongerSwingIn{-0.1}}),
                                        shot_edit_message(ShotEdit{ShotEdit::LongerSwingIn{0.1}})));
    items.push_back(seconds_stepper_row("Hold", shot.hold, shot_edit_message(ShotEdit{ShotEdit::LongerHold{-0.5}}),
                                        shot_edit_message(ShotEdit{ShotEdit::LongerHold{0.5}})));
    items.push_back(seconds_stepper_row("Swing out", shot.swing_out, shot_edit_message(ShotEdit{ShotEdit::LongerSwingOut{-0.1}}),
                                        shot_edit_message(ShotEdit{ShotEdit::LongerSwingOut{0.1}})));
    items.push_back(pair_row(wide_button("Add a Stop", shot_edit_message(ShotEdit{ShotEdit::AddStopAtPlayhead{}})),
                             wide_button("Steer Again", shot_edit_message(ShotEdit{ShotEdit::SteerAgain{}}))));
    items.push_back(pair_row(wide_button("Save as My Move", shot_edit_message(ShotEdit{ShotEdit::SaveAsMyMove{}})),
                             delete_button(sel.stop.has_value())));
    return column(std::move(items), 8);
}

// `stop` counts from 0 and matters only for ShotKey::Stop, where index 1 reads "Stop 2". Keys
// without a case of their own take the final title.
std::string key_title(const CameraShot& shot, ShotKey key, std::size_t stop) {
    switch (key) {
        case ShotKey::At: return fmt::format("Arrives: {}", display_text(shot.name));
        case ShotKey::HoldEnd: return "Starts back";
        case ShotKey::SwingInStart: return "Leaves Ahead";
        case ShotKey::Stop: return fmt::format("Stop {}", stop + 1);
        default: return "Back to Ahead";
    }
}

// Gives nothing when no key is selected or when the Shot has no such key, so a leftover key
// selection simply hides the section.
std::optional<ui::Element> keyframe_section(const AppState& state, const timeline::Clip& clip, const ShotSelection& sel) {
    const auto key = state.editor.timeline_canvas.selected_key;
    if (!key) return std::nullopt;
    const CameraShot& shot = *sel.shot;
    // The dereference holds because `sel` was built from this same selection. The Stop index is
    // the stored one, not the checked one in `sel`; the search below drops a Stop key whose index
    // has no match.
    const std::size_t stop = state.editor.timeline_canvas.selected_shot->second.value_or(0);
    const auto keys = timeline::camera::shot_key_times(shot);
    // A Shot can hold several Stop keys, so those must match by index too. For the other keys the
    // index is ignored, which is why 0 can stand in when no Stop is selected.
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const timeline::camera::KeyTime& k) {
        return k.key == *key && (k.key != ShotKey::Stop || k.stop_index == stop);
    });
    if (found == keys.end()) return std::nullopt;

    const auto& reframe = *clip.reframe;
    const auto view = timeline::camera::view_at_key(shot, *key, stop, reframe);
    // Converts from the clip's source time to the timeline. With a source start of 10 s and a clip
    // placed at 30 s, a key at 12 s shows as 32 s.
    const double at = found->time - clip.source_in_or_zero() + clip.timeline_start;
    // A key without a view of its own belongs to the clip's base look, so the zoom falls back to
    // the base and the looks text reads "Ahead".
    const CameraView& zoom_of = view ? *view : reframe.base;
    auto head =
        column({label(key_title(shot, *key, stop), 12, bs::ACCENT), label_value_row("At", text_format::format_short_clock(at)),
                label_value_row("Looks", view ? look_direction_label(*view) : std::string("Ahead")),
                label_value_row("Zoom", fmt::format("{:.0f}\xC2\xB0", zoom_of.hfov_deg))},
               8);

    // This text stands when curve_leaving yields no curve, so there is no movement to choose a
    // curve for.
    ui::Element leaving = label("Holds here until the next keyframe.", 10, bs::TEXT_MUTED);
    if (const auto curve = timeline::camera::curve_leaving(shot, *key, stop)) {
        // Glide is not among the choices of next_curve_picker, so it is explained in words; the
        // picker would otherwise mark a different curve.
        if (*curve == ShotCurve::Glide)
            leaving = label("Glides on to the next keyframe without stopping (Glide Through Stops, in the Shot section).", 10,
                            bs::TEXT_MUTED)
                          .wrap(true);
        else
            leaving = column({label("To the next keyframe", 12, bs::TEXT_MUTED), next_curve_picker(*curve),
                              label(timeline::shot_curve_description(*curve), 10, bs::TEXT_MUTED).wrap(true)},
                             4);
    }
    auto hint = label("Drag keyframes sideways on the Camera lane to retime them, or up and down on the Pan and Zoom graphs.", 10,
                      bs::TEXT_DISABLED);
    hint.wrap(true);
    return column({head, leaving, hint}, 8);
}

}  // namespace

// A valid Stop always shows its own direction. For the Shot itself, following the rider takes
// precedence over the count of stops, and the plain direction comes last. A Stop index past the
// end falls back to the Shot's view.
std::string shot_looks_text(const timeline::ClipReframe& reframe, const CameraShot& shot, std::optional<std::size_t> stop) {
    if (!stop && !shot.looks_at_me && !shot.stops.empty())
        return fmt::format("Pans through {} stop{}", shot.stops.size(), shot.stops.size() == 1 ? "" : "s");
    if (!stop && shot.looks_at_me) return reframe.me ? "Me (follows you)" : "Me (right-click yourself to set)";
    return look_direction_label(stop && *stop < shot.stops.size() ? shot.stops[*stop].view : shot.view);
}

// `stop` counts from 0 but is shown from 1. An index past the end reads as 0.0 s and never touches
// the list.
std::string stop_title(const CameraShot& shot, std::size_t stop) {
    const double after = stop < shot.stops.size() ? shot.stops[stop].after : 0.0;
    return fmt::format("Stop {} of {} \xC2\xB7 {:.1f} s in", stop + 1, shot.stops.size(), after);
}

// This early return is what lets the builders above dereference `clip.reframe` freely.
std::vector<ui::Element> camera_sections(const AppState& state, const timeline::Clip& clip) {
    std::vector<ui::Element> out;
    if (!clip.reframe) return out;
    if (const auto sel = selected_shot(state, clip)) {
        // The keyframe section is tried only inside a valid Shot selection, because it needs the
        // Shot to look the key up.
        if (auto key = keyframe_section(state, clip, *sel)) out.push_back(ruled_section("KEYFRAME", std::move(*key)));
        out.push_back(ruled_section("SHOT", shot_section(clip, *sel)));
    }
    out.push_back(ruled_section("AHEAD \xC2\xB7 WHOLE CLIP", ahead_section(state, clip)));
    return out;
}

}  // namespace corvanta::app::views::inspector
