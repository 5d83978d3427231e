#pragma once
// Controls the clip inspectors share: the collapsible section, the camera look texts, the Move
// and curve pickers, the zoom and tilt sliders and the seconds stepper of a Shot.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/message/message.h"
#include "timeline/camera_types.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

// Which set of open sections a collapsible section belongs to.
enum class SectionSet : std::uint8_t { VideoClip = 0, TelemetryClip = 1 };

[[nodiscard]] Message toggle_section_message(SectionSet set, std::string_view key);
// A flat header (chevron and title) that toggles the key; the content 8 px below when expanded.
ui::Element collapsible_section(std::string_view key, std::string_view title, bool expanded, SectionSet set, ui::Element content);

// The look of a view: Natural 0 (lens below 0.5), Planet 2 (pitch at most -60), else Wide 1.
[[nodiscard]] std::uint8_t view_look(const timeline::CameraView& view);
// "Planet", or "Ahead · 12°", "Right · 90°", "Behind · 180°", "Left · 46°".
[[nodiscard]] std::string look_direction_label(const timeline::CameraView& view);
// The slider range of a view's zoom: 30..150 for the natural lens, else 60..330.
struct ZoomRange {
    double min = 30, max = 150;
};
[[nodiscard]] ZoomRange zoom_range(const timeline::CameraView& view);

[[nodiscard]] Message camera_message(CameraMessage m);
[[nodiscard]] Message shot_edit_message(ShotEdit edit);

// Label above the control, spacing 4.
ui::Element labelled_control(std::string_view label, ui::Element control);
// The Shot's "Move" block: the four curves with a description and "Glide Through Stops".
ui::Element camera_move_picker(const timeline::CameraShot& shot);
// Smooth, Late, Linear, Cut; the first when the curve is none of them.
ui::Element next_curve_picker(timeline::ShotCurve selected);
ui::Element default_move_picker(timeline::ShotCurve selected);

enum class SliderTarget : std::uint8_t { ClipZoom, ShotZoom, ShotTilt };
// Label, a slider over min..max (step 1) holding the clamped value, and the value with "°".
ui::Element degree_slider_row(std::string_view label, double min, double max, double value, SliderTarget target);
// Label, minus, "<value> s", plus.
ui::Element seconds_stepper_row(std::string_view label, double value, Message minus, Message plus);

}  // namespace corvanta::app::views::inspector
