#pragma once
// Icons: SVG documents on a 256 x 256 view box filled with "currentColor", tinted by writing the
// colour into the text (so an icon in two colours is two images, each cached by its text's hash).
// Only program-authored text reaches the SVG renderer: these documents name no external file.
#include <string>
#include <string_view>

#include "compositor/layout/overlay_type.h"
#include "telemetry/sport_type.h"
#include "ui/element.h"

namespace corvanta::app::views {

// "rgb(R,G,B)" of a colour: each channel times 255, clamped to 0..255 (NaN gives 0), truncated.
[[nodiscard]] std::string rgb_text(ui::Color colour);
// The icon text with every exact "currentColor" replaced by rgb_text(colour).
[[nodiscard]] std::string tinted_icon_text(std::string_view svg, ui::Color colour);

// The icon tinted with `colour`, size x size.
ui::Element svg_icon(std::string_view svg, float size, ui::Color colour);
// A document in its own colours, width x height (fitted keeping its aspect ratio).
ui::Element svg_icon_sized(std::string_view svg, float width, float height);

// The icon of an overlay kind (28 drawings shared by the 69 kinds).
[[nodiscard]] std::string_view overlay_kind_icon(compositor::layout::OverlayType kind);

// The icon of a project's sport (every sport has one, offered in the header or not).
[[nodiscard]] std::string_view sport_icon_svg(telemetry::SportType sport);

// The role icons of the views.
namespace icons {
std::string_view close();
std::string_view trash();
std::string_view plus();
std::string_view minus();
std::string_view chevron_right();
std::string_view chevron_down();
std::string_view check();
std::string_view cross();
std::string_view box_empty();
std::string_view box_checked();
std::string_view bookmark();
std::string_view reset();
std::string_view sliders();
std::string_view clapperboard();
std::string_view trend();
std::string_view dashed_frame();
std::string_view lightning();
std::string_view document();
std::string_view sparkles();
std::string_view game_controller();
std::string_view gauge();
std::string_view heart_pulse();
std::string_view folded_map();
std::string_view line_chart();
std::string_view compass();
std::string_view globe();
std::string_view motorcycle();
std::string_view target();
std::string_view scissors();
// A neutral stand-in for the Strava mark of the rail (24 x 24 like the brand's).
std::string_view strava_mark();
}  // namespace icons

}  // namespace corvanta::app::views
