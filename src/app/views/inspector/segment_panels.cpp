/*
 * Assembles the inspector panels for the segment banner, progress bar, result card and splits
 * table. The three segment panels collect their own sections and pass them to segment_panel, which
 * puts the head before them and the colours after. The splits panel builds its own list because it
 * also has a style picker and the shared tail. Sections that edit one element's style need an
 * inspected element, while the others work from the document and the kind. Every control only
 * carries a message; nothing here changes the state.
 */
#include "app/views/inspector/segment_panels.h"

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "app/views/inspector/colors.h"
#include "app/views/inspector/effects_section.h"
#include "app/views/inspector/fonts.h"
#include "app/views/inspector/kind_options.h"
#include "app/views/inspector/overlay_panel.h"
#include "app/views/inspector/panel_rows.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/rows.h"
#include "compositor/canvas/style_tables.h"

namespace corvanta::app::views::inspector {

namespace st = compositor::style;
using compositor::segment_overlay::ThemeType;
using K = OverlayType;

namespace {

// Uses the same element policy as the lookup in segment_progress_panel, so the head and the RETRO
// PIXEL section speak of the same element.
PanelContext context(const AppState& state, OverlayType kind) {
    return {state, kind, inspected_element(state, kind, ElementPolicy::SelectedOrFirst)};
}

// Head, then the sections, then the colours; no STYLE, label toggles or typography.
ui::Element segment_panel(const AppState& state, OverlayType kind, std::vector<ui::Element> sections) {
    auto items = panel_head(context(state, kind));
    for (auto& s : sections) items.push_back(std::move(s));
    items.push_back(colors_section(state, kind));
    return column(std::move(items), 14);
}

// The kind options hold the theme (synced or per kind) and the result's hold time.
ui::Element theme_section(const AppState& state, OverlayType kind) { return style_section_of(state, kind); }

// Takes the element by reference because every message built here carries its id; the caller
// checks for null first.
ui::Element retro_pixel_section(const EditorViewState& editor, const OverlayElement& e) {
    const auto& s = e.style;
    std::vector<ui::Element> items;
    // Receives the list itself, so the font rows stand before the colour rows.
    retro_pixel_font_rows(items, e, false);
    // The numbers 0 to 3 tie each row to a colour slot, next to the field with its stored text. A
    // number and its field have to move together, or a row would show one colour and address
    // another.
    items.push_back(voxel_luxe_color_row(e.id, 0, "Fill Color", s.voxel_luxe_number_color, {1.0f, 0.34f, 0.02f, 1.0f}));
    items.push_back(voxel_luxe_color_row(e.id, 1, "Label Color", s.voxel_luxe_label_color, {1.0f, 0.78f, 0.2f, 1.0f}));
    items.push_back(voxel_luxe_color_row(e.id, 2, "Side Color", s.voxel_luxe_side_color, {0.03f, 0.03f, 0.045f, 1.0f}));
    items.push_back(voxel_luxe_color_row(e.id, 3, "Rim Color", s.voxel_luxe_rim_color, {0.34f, 0.92f, 1.0f, 1.0f}));
    // An unset flag counts as on. The message carries the wanted state, so the first press on an
    // untouched element sends false.
    const bool on = e.style.segment_panel_animations.value_or(true);
    items.push_back(panel_toggle(editor, "Entrance Animation", "segment_progress.panel_animations", on,
                                 Message{StyleMessage::Toggle{StyleToggle::ToggleSegmentPanelAnimations, !on, e.id}},
                                 "Accordion in/out when a segment starts and ends."));
    return titled_section("RETRO PIXEL", column(std::move(items), 8));
}

// ---- splits ------------------------------------------------------------------------------------

struct SplitsSlot {
    std::string_view label;
    // A pointer to member lets one constant table serve every element: `e.style.*field` reads this
    // slot's text from the style at hand.
    std::optional<std::string> st::InstanceStyle::*field;
    // Shown while the element has no readable colour of its own for the slot.
    ui::Color fallback;
};
// The position in this table is the slot number in the colour messages: index 2 is "Mile Color"
// and reads the row label field. Reordering the entries changes which slot a row addresses.
constexpr SplitsSlot kSplitsSlots[] = {
    {"Panel Color", &st::InstanceStyle::three_digital_splits_panel_color, {0.12f, 0.18f, 0.2f, 1.0f}},
    {"Title Color", &st::InstanceStyle::three_digital_splits_title_color, {1.0f, 0.95f, 0.64f, 1.0f}},
    {"Mile Color", &st::InstanceStyle::three_digital_splits_row_label_color, {0.92f, 0.98f, 1.0f, 1.0f}},
    {"Time Color", &st::InstanceStyle::three_digital_splits_row_time_color, {0.97f, 0.99f, 1.0f, 1.0f}},
    {"Rim Color", &st::InstanceStyle::three_digital_splits_divider_color, {0.36f, 0.91f, 1.0f, 1.0f}},
    {"Active Color", &st::InstanceStyle::three_digital_splits_active_row_color, {0.51f, 0.96f, 1.0f, 1.0f}},
};

// The look the 3D DIGITAL section follows: a Metric override hides it.
bool splits_in_three_d(const Document& document, const OverlayElement* e) {
    if (metric_override(e)) return false;
    // An element's own splits look wins even when it is a different one: an override to another
    // look gives false although the layout-wide look is 3D Digital. An override with some other
    // payload falls through to the layout-wide look.
    if (e && e->style_override)
        if (const auto* s = std::get_if<st::SplitsStyle>(&e->style_override->payload))
            return *s == st::SplitsStyle::ThreeDDigital;
    return document.overlay.styles.splits_style == st::SplitsStyle::ThreeDDigital;
}

// Dark Background: a Metric override's look decides, otherwise the layout-wide splits look.
bool splits_dark_background(const Document& document, const OverlayElement* e) {
    // A Metric override settles the answer both ways: with any look but these two the result is
    // false, even if the layout-wide splits look is Cyberpunk.
    if (const auto m = metric_override(e)) return *m == st::MetricStyle::GradientRing || *m == st::MetricStyle::Cyberpunk;
    const auto s = document.overlay.styles.splits_style;
    return s == st::SplitsStyle::GradientRing || s == st::SplitsStyle::Cyberpunk;
}

ui::Element three_d_section(const EditorViewState& editor, const OverlayElement& e) {
    // Without a stored choice the panel counts as shown, so the first press asks to hide it.
    const bool shown = e.style.three_digital_splits_show_panel.value_or(true);
    std::vector<ui::Element> items;
    items.push_back(panel_toggle(editor, "Panel", "splits.3d_panel", shown,
                                 Message{StyleMessage::Toggle{StyleToggle::ChangeThreeDDigitalSplitsPanel, !shown, e.id}}));
    // The index serves twice, as the slot number for the messages and as the place in the table
    // for label and field.
    for (std::uint8_t i = 0; i < std::size(kSplitsSlots); ++i)
        items.push_back(splits_color_row(e.id, i, kSplitsSlots[i].label, e.style.*kSplitsSlots[i].field));
    return titled_section("3D DIGITAL", column(std::move(items), 8));
}

}  // namespace

ui::Element splits_color_row(const ElementId& id, std::uint8_t slot, std::string_view name,
                             const std::optional<std::string>& colour) {
    // A slot past the table falls back to white instead of reading beyond the array.
    const ui::Color fallback = slot < std::size(kSplitsSlots) ? kSplitsSlots[slot].fallback : ui::Color{1, 1, 1, 1};
    // Stored text that cannot be parsed shows the fallback colour but still counts as set, since
    // the flag looks only at whether text is there. The first message opens the choice; the second
    // carries none as the colour. Their slot and id stand in opposite order.
    return custom_color_row(name, parse_colour_text(colour).value_or(fallback), colour.has_value(),
                            Message{StyleMessage::ChooseThreeDDigitalSplitsColor{slot, id}},
                            Message{StyleMessage::ChangeThreeDDigitalSplitsColor{std::nullopt, id, slot}});
}

ui::Element segment_banner_panel(const AppState& state) {
    std::vector<ui::Element> sections;
    sections.push_back(theme_section(state, K::SegmentBanner));
    return segment_panel(state, K::SegmentBanner, std::move(sections));
}

ui::Element segment_progress_panel(const AppState& state) {
    std::vector<ui::Element> sections;
    // The ghost bar flag belongs to the document's segment theme, not to one element, so its
    // message needs no id and the row is there without an element.
    sections.push_back(titled_section(
        "DISPLAY", panel_toggle(state.editor, "PR Ghost Bar", "segment_progress.ghost_bar",
                                state.document.segment_theme.progress.show_ghost_bar, Message{StyleMessage::ToggleGhostBar{}},
                                "Shows a comparison bar when segment history is available.")));
    sections.push_back(theme_section(state, K::SegmentProgress));
    const auto* e = inspected_element(state, K::SegmentProgress, ElementPolicy::SelectedOrFirst);
    // Both tests are needed: the rows write to an element by id, and they apply only while this
    // kind's theme is Retro Pixel.
    if (e && segment_theme(state.document, K::SegmentProgress) == ThemeType::RetroPixel)
        sections.push_back(retro_pixel_section(state.editor, *e));
    return segment_panel(state, K::SegmentProgress, std::move(sections));
}

ui::Element segment_result_panel(const AppState& state) {
    const auto& result = state.document.segment_theme.result;
    // Any celebration kind other than None shows the switch as on.
    const bool celebration = result.celebration.kind != compositor::segment_overlay::CelebrationMode::Kind::None;
    // An index into kHoldPresets that also selects the segment, so the labels below must keep the
    // order of the presets.
    const std::size_t hold = nearest_hold_preset(result.duration_hold);
    const SegmentedOption holds[] = {{"3s", Message{StyleMessage::ChangeResultHoldDuration{kHoldPresets[0]}}},
                                     {"5s", Message{StyleMessage::ChangeResultHoldDuration{kHoldPresets[1]}}},
                                     {"10s", Message{StyleMessage::ChangeResultHoldDuration{kHoldPresets[2]}}}};
    // The control gets the eased position while an animation value exists under this key,
    // otherwise the plain index.
    auto display = column(
        {segmented_control(holds, hold, state.editor.ui_animations.value_or("segment_result.hold_duration", static_cast<float>(hold))),
         panel_toggle(state.editor, "Celebration Animation", "segment_result.celebration", celebration,
                      Message{StyleMessage::ToggleCelebration{}}, "Uses the built-in success animation for PR/KOM results.")},
        8);
    std::vector<ui::Element> sections;
    sections.push_back(titled_section("DISPLAY", std::move(display)));
    sections.push_back(theme_section(state, K::SegmentResult));
    return segment_panel(state, K::SegmentResult, std::move(sections));
}

ui::Element splits_panel(const AppState& state) {
    const auto ctx = context(state, K::Splits);
    auto items = panel_head(ctx);
    items.push_back(titled_section("STYLE", member_picker(state, "splits.style")));
    // The look test accepts a null element and can be true from the layout alone, so the element
    // is checked separately before it is dereferenced.
    if (ctx.element && splits_in_three_d(state.document, ctx.element))
        items.push_back(three_d_section(state.editor, *ctx.element));
    // This row needs no element, because its message names the kind only.
    if (splits_dark_background(state.document, ctx.element))
        items.push_back(titled_section("DISPLAY", panel_toggle(state.editor, "Dark Background", "splits.theme_background",
                                                               theme_background_enabled(state, K::Splits),
                                                               Message{StyleMessage::ToggleThemeBackground{K::Splits}})));
    for (auto& t : panel_tail(ctx, TailRule::TypographyAndColors)) items.push_back(std::move(t));
    return column(std::move(items), 14);
}

}  // namespace corvanta::app::views::inspector
