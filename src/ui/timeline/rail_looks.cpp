/*
 * Computes the colours of a rail button from its status, starting from a shared borderless and
 * shadowless base with rounded corners.
 */
#include "ui/timeline/rail_looks.h"

namespace corvanta::ui::timeline {
namespace {

constexpr Color k_dim{0.45f, 0.45f, 0.48f, 1};

ButtonStyle base() {
    ButtonStyle s;
    s.border.color = Color::transparent();
    s.border.width = 0;
    s.border.radius = Radius{4, 4, 4, 4};
    s.shadow = Shadow{Color::transparent(), {0, 0}, 0};
    return s;
}

}  // namespace

ButtonStyle rail_button_unselected(Status status) {
    ButtonStyle s = base();
    switch (status) {
        case Status::Active:
        // Sets no background, so an idle button keeps the one of a default ButtonStyle and looks
        // the same as a disabled one.
        case Status::Disabled: s.text_color = k_dim; break;
        case Status::Hovered:
            s.background = Color{0.18f, 0.18f, 0.20f, 1};
            s.text_color = {0.65f, 0.65f, 0.68f, 1};
            break;
        case Status::Pressed:
            s.background = Color{0.14f, 0.14f, 0.16f, 1};
            s.text_color = {0.95f, 0.95f, 0.96f, 1};
            break;
    }
    return s;
}

ButtonStyle rail_button_selected(Status status) {
    ButtonStyle s = base();
    s.background = Color::transparent();
    // Hovering or pressing changes nothing here; only the disabled state departs from the orange
    // text.
    s.text_color = status == Status::Disabled ? k_dim : Color{1, 0.42f, 0.21f, 1};
    return s;
}

}  // namespace corvanta::ui::timeline
