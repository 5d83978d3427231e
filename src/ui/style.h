#pragma once
// Widget looks. Interactive widgets take a style function of (theme, status) so a view can change
// the look per state; the defaults derive from the theme palette.
#include <functional>
#include <optional>

#include "ui/geometry.h"
#include "ui/theme.h"

namespace corvanta::ui {

enum class Status { Active, Hovered, Pressed, Disabled };
enum class InputStatus { Active, Hovered, Focused, Disabled };
enum class PickListStatus { Active, Hovered, Opened };

struct ContainerStyle {
    std::optional<Color> background;
    std::optional<Color> text_color;  // inherited by texts that set no colour of their own
    Border border;
    Shadow shadow;
    bool operator==(const ContainerStyle&) const = default;
};

struct ButtonStyle {
    std::optional<Color> background;
    Color text_color{1, 1, 1, 1};
    Border border;
    Shadow shadow;
    bool snap = true;  // round the bounds to whole pixels
    bool operator==(const ButtonStyle&) const = default;
};
using ButtonStyleFn = std::function<ButtonStyle(const Theme&, Status)>;

struct TextInputStyle {
    Color background;
    Border border;
    Color value;
    Color placeholder;
    Color selection;
    Color icon;
    bool operator==(const TextInputStyle&) const = default;
};
using TextInputStyleFn = std::function<TextInputStyle(const Theme&, InputStatus)>;

struct SliderStyle {
    Color rail_filled;
    Color rail_empty;
    float rail_width = 4;
    float rail_radius = 2;
    enum class Handle { Circle, Rectangle } handle_shape = Handle::Circle;
    float handle_radius = 7;         // circle
    float handle_width = 8;          // rectangle
    float handle_corner_radius = 2;  // rectangle
    Color handle;
    Color handle_border = Color::transparent();
    float handle_border_width = 0;
    bool operator==(const SliderStyle&) const = default;
};
using SliderStyleFn = std::function<SliderStyle(const Theme&, Status)>;

struct PickListStyle {
    Color text;
    Color placeholder;
    Color handle;
    std::optional<Color> background;
    Border border;
    Color menu_background;
    Color menu_text;
    Color menu_selected_background;
    Color menu_selected_text;
    Border menu_border;
    Shadow menu_shadow;
    bool operator==(const PickListStyle&) const = default;
};
using PickListStyleFn = std::function<PickListStyle(const Theme&, PickListStatus)>;

struct ToggleStyle {      // checkbox and toggler
    Color background;     // box or track when off
    Color background_on;  // box or track when on
    Color foreground;     // check mark or knob
    Border border;
    Color text;
    bool operator==(const ToggleStyle&) const = default;
};
using ToggleStyleFn = std::function<ToggleStyle(const Theme&, Status, bool checked)>;

struct ProgressBarStyle {
    Color background;
    Color bar;
    Border border;
    bool operator==(const ProgressBarStyle&) const = default;
};

struct ScrollbarStyle {
    Color rail = Color::transparent();
    Color scroller;
    float width = 8;   // the scroller's thickness
    float margin = 2;  // gap between content and scroller lane
    float radius = 4;
    bool operator==(const ScrollbarStyle&) const = default;
};

namespace styles {
ButtonStyle button_primary(const Theme&, Status);
ButtonStyle button_text(const Theme&, Status);
TextInputStyle text_input_default(const Theme&, InputStatus);
SliderStyle slider_default(const Theme&, Status);
PickListStyle pick_list_default(const Theme&, PickListStatus);
ToggleStyle toggle_default(const Theme&, Status, bool checked);
ProgressBarStyle progress_bar_default(const Theme&);
ScrollbarStyle scrollbar_default(const Theme&);
Color mix(Color a, Color b, float t);
}  // namespace styles

}  // namespace corvanta::ui
