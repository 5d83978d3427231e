/*
 * Supplies the window theme and the small fact rows of the inspectors. Both label and value rows
 * go through one helper and differ in label width alone.
 */
#include "app/views/look/info_rows.h"

#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/spacing.h"

namespace corvanta::app {

// Channels run from 0 to 1. Fields that are not set here keep the defaults of ui::Theme.
ui::Theme app_theme() {
    ui::Theme theme;
    theme.name = "Corvanta";
    theme.palette.background = {0.08f, 0.08f, 0.09f, 1};
    theme.palette.text = {0.95f, 0.95f, 0.96f, 1};
    theme.palette.primary = {1.0f, 0.42f, 0.21f, 1};
    theme.palette.success = {0.30f, 0.78f, 0.55f, 1};
    theme.palette.warning = {0.95f, 0.75f, 0.25f, 1};
    theme.palette.danger = {0.95f, 0.35f, 0.40f, 1};
    return theme;
}

}  // namespace corvanta::app

namespace corvanta::app::views::inspector {

namespace bs = button_style;

namespace {

// The fixed label width makes the values of stacked rows start at the same x. Both views are
// copied into strings, so the caller's text need not outlive the call.
ui::Element info_row(std::string_view label, std::string_view value, float label_width) {
    auto name = ui::text(std::string(label)).size(12).color(bs::TEXT_MUTED);
    name.width(label_width);
    auto r = ui::row({name, ui::text(std::string(value)).size(12).color(bs::TEXT)});
    r.align_y(ui::Align::Center);
    return r;
}

}  // namespace

ui::Element telemetry_info_row(std::string_view label, std::string_view value) { return info_row(label, value, 110); }
ui::Element video_info_row(std::string_view label, std::string_view value) { return info_row(label, value, 100); }

ui::Element capability_check_row(std::string_view label, bool present) {
    // Both icons are 14 wide, so the label does not shift when the state changes.
    auto icon = present ? svg_icon(icons::check(), 14, bs::GREEN) : svg_icon(icons::cross(), 14, bs::TEXT_DISABLED);
    auto r = ui::row({icon, hgap(4), ui::text(std::string(label)).size(12).color(present ? bs::TEXT : bs::TEXT_DISABLED)});
    r.align_y(ui::Align::Center);
    return r;
}

}  // namespace corvanta::app::views::inspector
