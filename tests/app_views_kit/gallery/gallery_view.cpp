/*
 * Builds a single page of four fixed-width columns from the kit's builders, filled with made-up
 * values. The controls send a message that carries nothing, so the page can be looked at and
 * clicked without any effect. kit_gallery puts the columns in a row, inside a scrollable, inside a
 * container that fills the window. Its options change just the number of pickers and of grid
 * icons. The layout, styles and option lists are function statics, built on the first pass and
 * reused by later ones.
 */
#include "gallery_view.h"

#include <string>
#include <vector>

#include "app/views/kit/buttons.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/drawer.h"
#include "app/views/kit/forms.h"
#include "app/views/kit/rows.h"
#include "app/views/kit/steppers.h"
#include "app/views/kit/style_members.h"
#include "app/views/kit/style_picker.h"
#include "app/views/kit/swatches.h"
#include "app/views/kit/zoom_control.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/info_rows.h"

namespace corvanta::app::views::gallery {

namespace bs = button_style;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayLayout;
using compositor::layout::OverlayType;
using ui::Length;

namespace {

// Fills a builder's message slot so that the control counts as enabled. Slots given std::nullopt
// instead leave their control without a message, which lets the page show both states.
Message noop() { return Message{Message::Noop{}}; }

ui::Element column_of(std::vector<ui::Element> children, float width) {
    auto c = ui::column(std::move(children));
    c.spacing(12).width(width);
    return c;
}

ui::Element inspector_column() {
    // Static, so the options are built on the first call and outlive the tree that is returned.
    static const SegmentedOption visibility[] = {{"Always On", noop()}, {"Timed", noop()}};
    // The typed text is ignored, so a rebuilt field gets the same value from here again.
    auto on_text = [](const std::string&) { return Message{Message::Noop{}}; };
    return column_of(
        {
            inspector_header(svg_icon(overlay_kind_icon(OverlayType::SpeedGauge), 16, bs::ACCENT), "Speed Gauge", noop()),
            titled_section("POSITION & SIZE", position_size_row({"X", "12.5%"}, {"Y", "40.0%"}, {"Width", "25.0%"})),
            titled_section("VISIBILITY", segmented_control(visibility, 1, 0.6f)),
            toggle_row("Snap to grid", "Keeps the overlay on the layout grid", 0.5f, noop(), 10, 12),
            stepper_row("Decimals", "1", noop(), std::nullopt),
            numeric_input_stepper("Rotation", "0", "90", "deg", on_text, noop(), noop(), noop()),
            editable_value_row_with_clear("FTP", "250", "W", noop(), noop()),
            inline_edit_form("Max HR", "185", "178", "bpm", on_text, noop(), noop()),
            value_button_row("Format", "24-hour", noop()),
            time_nudge_buttons("+2.5s", noop(), noop(), noop(), noop()),
            custom_color_row("Line Color", {0.2f, 0.7f, 1.0f, 1}, true, noop(), noop()),
            checkbox_row("Export comparison overlays separately", "Creates a second transparent file for independent editing.",
                         true, noop()),
            ruled_section(
                "MEDIA INFO",
                ui::column({inspector::video_info_row("Resolution", "3840 x 2160"), inspector::capability_check_row("GPS", true),
                            inspector::capability_check_row("Gyro", false), label_value_row("Zoom", "1.2x")})),
        },
        320);
}

ui::Element picker_column(int pickers) {
    // Built once by a lambda that runs on first use. The element ids therefore stay the same from
    // one view pass to the next, and ctx can use the layout on every call.
    static const OverlayLayout layout = [] {
        OverlayLayout l = OverlayLayout::empty();
        l.elements = {OverlayElement::create(OverlayType::Power), OverlayElement::create(OverlayType::Clock),
                      OverlayElement::create(OverlayType::SpeedGauge)};
        return l;
    }();
    static const compositor::style::OverlayStyles styles;
    // Index 2 is the speed gauge, so changing the order of the element list above changes which
    // element the pickers are built for.
    const StyleContext ctx{layout, styles, layout.elements[2].id};
    static constexpr std::string_view kKeys[] = {"power.style", "compact", "clock.style", "speed_gauge.style"};
    std::vector<ui::Element> children;
    static const SegmentedOption shots[] = {{"Shots", noop()}, {"Keyframes", noop()}};
    children.push_back(compact_segmented_control(shots, 0, 0.3f));
    for (int i = 0; i < pickers; ++i) {
        // The index wraps after four keys, and the "compact" slot looks up "tile_map.style". The
        // default of three pickers gives power, tile map and clock; a fourth adds the speed gauge,
        // the only one looked up with the "UNITS" section. A key added here has to be one that
        // style_member knows.
        const std::string_view key = kKeys[i % 4] == "compact" ? "tile_map.style" : kKeys[i % 4];
        const StyleMember* m = style_member(key, i % 4 == 3 ? "UNITS" : "");
        auto picker = style_picker(m->options(ctx), i == 0 ? 0.6f : 1.0f);
        // A member without a section goes in bare, since titled_section would have no title to
        // show.
        children.push_back(m->section.empty() ? std::move(picker) : titled_section(m->section, std::move(picker)));
    }
    return column_of(std::move(children), 320);
}

ui::Element button_column() {
    const Color swatches[] = {{1, 0.42f, 0.21f, 1}, {0.3f, 0.78f, 0.55f, 1}, {0, 0.5f, 1, 1}, {0.95f, 0.35f, 0.4f, 1}};
    std::vector<ui::Element> swatch_row;
    // The swatches are appended to swatch_row rather than returned. The second colour is passed as
    // the current one, so that swatch gets the mark.
    route_map_swatches(swatches, swatches[1], RouteMapColourSection::Base, 0, swatch_row);
    const ClipLabel clips[] = {{1, "Morning climb.mp4"}, {2, "Descent.mp4"}};
    // Clip 1 is the current clip and clip 2 the selected one, so both kinds of highlight show in
    // one list.
    auto clip_list = clip_rows(clips, ClipId{1}, ClipId{2});
    auto buttons = ui::row({text_button("Configure FTP", noop(), bs::primary, bs::WHITE),
                            text_button("Use FTP", noop(), bs::secondary, bs::TEXT),
                            text_button("Off", std::nullopt, bs::secondary, bs::TEXT)});
    buttons.spacing(8);
    auto toggles =
        ui::row({font_style_toggle("B", "Bold", true, ui::FontStyle::Normal, 700, noop()),
                 font_style_toggle("I", "Italic", false, ui::FontStyle::Italic, 400, noop()),
                 icon_button(icons::bookmark(), "Save as preset", noop()), icon_button(icons::reset(), "Reset", std::nullopt),
                 toggle_switch_button(1, noop()), toggle_switch_button(0, std::nullopt)});
    toggles.spacing(8).align_y(ui::Align::Center);
    auto swatch_line = ui::row(std::move(swatch_row));
    swatch_line.spacing(6);
    return column_of({buttons, full_width_button("Apply to All 360 Clips", noop(), bs::secondary, bs::TEXT), toggles, swatch_line,
                      ui::column(std::move(clip_list))},
                     360);
}

// Declared ahead because drawer_column calls it before its definition.
ui::Element icon_grid(std::size_t count);

ui::Element drawer_column(std::size_t icons) {
    auto extra = ui::row(
        {drawer_header_button(icons::plus(), "Import", noop()), drawer_header_button(icons::bookmark(), "Save Layout", noop())});
    extra.spacing(8);
    auto body = ui::column({section_caption("MY PRESETS"),
                            confirm_dialog("Delete Preset?", "\"Alps\" will be permanently deleted.", std::nullopt, "Cancel",
                                           "Delete", noop(), noop()),
                            sidebar_nav_row(icons::sliders(), "Presets", true, true, noop()),
                            sidebar_nav_row(icons::plus(), "Add Overlay", false, true, noop()), all_overlays_row(false, noop()),
                            add_overlay_row(overlay_kind_icon(OverlayType::HeartRate), "Heart Rate", "Add", noop())});
    body.spacing(12);
    auto drawer = drawer_panel("Preset Library", noop(), extra, body);
    // Bounds the drawer inside a page that scrolls as a whole; a body taller than the space left
    // scrolls under the drawer's header.
    drawer.height(640);
    // Minus and plus get a message while the value button gets none, so both looks appear. A start
    // of 0.25 with a span of 0.5 puts the thumb over the middle half of the track.
    auto zoom =
        timeline_zoom_control("50%", 0.25f, 0.5f, noop(), noop(), std::nullopt, [](float) { return Message{Message::Noop{}}; });
    return column_of({drawer, zoom, icon_grid(icons)}, 480);
}

ui::Element icon_grid(std::size_t count) {
    static const ui::Color kTints[] = {bs::ACCENT, bs::TEXT_MUTED, bs::GREEN, bs::AMBER, bs::DANGER, bs::TEXT};
    std::vector<ui::Element> rows, line;
    for (std::size_t i = 0; i < count; ++i) {
        const auto kind = compositor::layout::overlay_type_at(i % compositor::layout::kOverlayTypeCount);
        // The kind advances with each icon and the tint only after a full pass through the kinds:
        // icon kOverlayTypeCount is the first kind again, in TEXT_MUTED. After six passes the
        // tints start over.
        line.push_back(svg_icon(overlay_kind_icon(kind), 20, kTints[(i / compositor::layout::kOverlayTypeCount) % 6]));
        // A row closes at 18 icons or at the last icon. The default 69 gives three full rows and
        // one of 15; without the second test those 15 would be lost.
        if (line.size() == 18 || i + 1 == count) {
            auto r = ui::row(std::move(line));
            r.spacing(6);
            rows.push_back(r);
            // A moved-from vector is valid but its contents are unspecified, so it is cleared
            // before the next row uses it.
            line.clear();
        }
    }
    auto c = ui::column(std::move(rows));
    c.spacing(6);
    return c;
}

}  // namespace

ui::Element kit_gallery(const GalleryOptions& options) {
    auto top = ui::row({inspector_column(), picker_column(options.pickers), button_column(), drawer_column(options.icon_grid)});
    // The columns take 320 + 320 + 360 + 480 = 1480, three gaps add 72 and the page padding 32.
    // The total of 1584 fits the 1920 wide window.
    top.spacing(24);
    auto page = ui::column({top});
    page.spacing(16).padding(ui::Padding(16));
    auto scroll = ui::scrollable(page);
    scroll.width(Length::fill()).height(Length::fill());
    auto root = ui::container(scroll);
    root.width(Length::fill()).height(Length::fill()).style(ui::ContainerStyle{bs::FIELD, bs::TEXT, {}, {}});
    return root;
}

}  // namespace corvanta::app::views::gallery
