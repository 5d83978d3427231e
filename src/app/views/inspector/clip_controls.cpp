/*
 * Supplies the controls and wording that camera panels are assembled from: collapsible sections,
 * curve pickers, sliders and steppers, and the rules that turn a camera view into a look, a
 * direction and a zoom range. Values come in as arguments and go out only as messages, with the
 * two wrapping helpers deciding whether an edit goes to the camera in general or to the selected
 * Shot. The three curve pickers share one builder and differ just in the message made for each
 * curve.
 */
#include "app/views/inspector/clip_controls.h"

#include <array>
#include <cmath>
#include <fmt/format.h>

#include "app/views/inspector/section_kit.h"
#include "app/views/kit/controls.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "timeline/camera_names.h"
#include "timeline/camera_view.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using timeline::ShotCurve;
using ui::Length;

namespace {

// picker_index uses the enum's numeric value as a position here, so this order must match the
// values of ShotCurve.
constexpr std::array<ShotCurve, 4> kPickerCurves{ShotCurve::Smooth, ShotCurve::Late, ShotCurve::Linear, ShotCurve::Cut};

// A curve outside the picker's four maps to 0, Smooth, which keeps the index valid for the array
// and the segmented control.
std::size_t picker_index(ShotCurve c) {
    const auto i = static_cast<std::size_t>(c);
    return i < kPickerCurves.size() ? i : 0;
}

// `make` is called once per curve while the options are built, so each segment holds its own
// finished message.
template <class MakeMessage>
ui::Element curve_control(ShotCurve selected, MakeMessage make) {
    std::vector<SegmentedOption> options;
    for (ShotCurve c : kPickerCurves) options.push_back({timeline::shot_curve_label(c), make(c)});
    const auto i = picker_index(selected);
    return compact_segmented_control(options, i, static_cast<float>(i));
}

ui::Element description(std::string_view text) { return label(text, 10, bs::TEXT_MUTED).wrap(true); }

}  // namespace

Message toggle_section_message(SectionSet set, std::string_view key) {
    return Message{Message::Sidebar{
        SidebarMessage{SidebarMessage::ToggleInspectorSection{static_cast<std::uint8_t>(set), std::string(key)}}}};
}

// The caller builds `content` even for a collapsed section; it is then dropped and only the header
// is returned.
ui::Element collapsible_section(std::string_view key, std::string_view title, bool expanded, SectionSet set,
                                ui::Element content) {
    auto head = centred_row(
        {svg_icon(expanded ? icons::chevron_down() : icons::chevron_right(), 12, bs::TEXT_DISABLED), hgap(4), caption(title)});
    auto header = padded_button(head, ui::Padding(4, 0), ui::ButtonStyleFn(bs::ghost), toggle_section_message(set, key));
    header.width(Length::fill());
    if (!expanded) return column({header}, 0);
    return column({header, gap(8), std::move(content)}, 0);
}

// Returns 0 to 2, matching the order of the look names. The negated comparison sends a NaN lens to
// 0 as well. With lens 1, a pitch of -60 gives 2 and -59 gives 1.
std::uint8_t view_look(const timeline::CameraView& view) {
    if (!(view.lens >= 0.5)) return 0;
    return view.pitch_deg <= -60.0 ? 2 : 1;
}

// A view with look 2 has no useful heading, so it returns before the yaw is read. Both limits are
// inclusive: 45 is still "Ahead" and 135 already "Behind". A wrapped yaw of -60 reads "Left" with
// 60 degrees, since the word carries the sign.
std::string look_direction_label(const timeline::CameraView& view) {
    if (view_look(view) == 2) return "Planet";
    double w = timeline::wrap_degrees(view.yaw_deg);
    // A NaN or infinite yaw would reach the text as such, so it is shown as straight ahead at 0.
    if (!std::isfinite(w)) w = 0;
    const double b = std::fabs(w);
    const char* direction = b <= 45.0 ? "Ahead" : b >= 135.0 ? "Behind" : w > 0 ? "Right" : "Left";
    return fmt::format("{} \xC2\xB7 {:.0f}\xC2\xB0", direction, std::round(b));
}

// The split at 0.5 is the same one view_look uses between its first look and the other two, so the
// limits change together with the look.
ZoomRange zoom_range(const timeline::CameraView& view) { return view.lens < 0.5 ? ZoomRange{30, 150} : ZoomRange{60, 330}; }

Message camera_message(CameraMessage m) { return Message{Message::Camera{std::move(m)}}; }

Message shot_edit_message(ShotEdit edit) {
    return camera_message(CameraMessage{CameraMessage::EditSelectedShot{std::move(edit)}});
}

ui::Element labelled_control(std::string_view text, ui::Element control) {
    return column({label(text, 12, bs::TEXT_MUTED), std::move(control)}, 4);
}

// Glide is a switch rather than a segment. Switching it off sends Smooth, so the curve used before
// it is not restored.
ui::Element camera_move_picker(const timeline::CameraShot& shot) {
    std::vector<ui::Element> items{label("Move", 12, bs::TEXT_MUTED)};
    const auto glide_message = [](ShotCurve c) { return shot_edit_message(ShotEdit{ShotEdit::ChangeMove{c}}); };
    if (shot.style == ShotCurve::Glide) {
        items.push_back(description(timeline::shot_curve_description(ShotCurve::Glide)));
        items.push_back(toggle_row("Glide Through Stops", std::nullopt, 1.0f, glide_message(ShotCurve::Smooth), 8, 0, 10));
        return column(std::move(items), 4);
    }
    items.push_back(curve_control(shot.style, glide_message));
    // Goes through picker_index so that the text describes the segment that is marked, even for a
    // curve the picker lacks.
    items.push_back(description(timeline::shot_curve_description(kPickerCurves[picker_index(shot.style)])));
    // Gliding is offered only when there are stops to pass through. A Shot already set to Glide
    // takes the branch above and keeps its switch even without stops, so it can still be turned
    // off.
    if (!shot.stops.empty())
        items.push_back(toggle_row("Glide Through Stops", std::nullopt, 0.0f, glide_message(ShotCurve::Glide), 8, 0, 10));
    return column(std::move(items), 4);
}

ui::Element next_curve_picker(ShotCurve selected) {
    return curve_control(selected, [](ShotCurve c) { return shot_edit_message(ShotEdit{ShotEdit::ChangeCurve{c}}); });
}

ui::Element default_move_picker(ShotCurve selected) {
    return curve_control(selected, [](ShotCurve c) { return camera_message(CameraMessage{CameraMessage::SetNewShotMove{c}}); });
}

ui::Element degree_slider_row(std::string_view text, double min, double max, double value, SliderTarget target) {
    // fmin/fmax keep a NaN value inside the range.
    const double shown = std::fmin(std::fmax(value, min), max);
    auto slider = ui::slider(min, max, shown);
    // `target` is captured by value because the callback runs after this function has returned.
    slider.step(1).height(16).on_change([target](double v) -> Message {
        switch (target) {
            case SliderTarget::ClipZoom: return camera_message(CameraMessage{CameraMessage::SetBaseZoom{v}});
            case SliderTarget::ShotZoom: return shot_edit_message(ShotEdit{ShotEdit::Zoom{v}});
            // Tilt leaves the switch and uses the return after it, so the lambda returns a message
            // on every path.
            case SliderTarget::ShotTilt: break;
        }
        return shot_edit_message(ShotEdit{ShotEdit::Tilt{v}});
    });
    auto caption_text = label(text, 12, bs::TEXT_MUTED);
    caption_text.width(40);
    // The value text is not clamped: a zoom beyond the range still reads what it is.
    auto value_text = label(fmt::format("{:.0f}\xC2\xB0", std::isfinite(value) ? value : 0.0), 12, bs::TEXT);
    value_text.width(36);
    auto r = centred_row({caption_text, slider, value_text}, 8);
    r.width(Length::fill());
    return r;
}

// `value` is only displayed, to one decimal; the caller decides the step and puts it in the two
// messages.
ui::Element seconds_stepper_row(std::string_view text, double value, Message minus, Message plus) {
    auto icon = [](std::string_view svg, Message m) {
        return padded_button(svg_icon(svg, 12, bs::TEXT_MUTED), ui::Padding(4), ui::ButtonStyleFn(bs::icon), std::move(m));
    };
    auto shown = label(fmt::format("{:.1f} s", value), 12, bs::TEXT);
    shown.width(40).align_x(ui::Align::Center);
    auto r = centred_row({label(text, 12, bs::TEXT_MUTED), ui::horizontal_space(), icon(icons::minus(), std::move(minus)), shown,
                          icon(icons::plus(), std::move(plus))},
                         4);
    r.width(Length::fill());
    return r;
}

}  // namespace corvanta::app::views::inspector
