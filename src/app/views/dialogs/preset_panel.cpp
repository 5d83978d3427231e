// The preset panel of the inspector: the layout presets listed beside the preview instead of in the
// drawer, each row with Apply and an overflow menu of what else can be done with the preset.
#include "app/state/editor_view_state.h"
#include "app/views/dialogs/dialogs.h"
#include "app/views/kit/buttons.h"
#include "app/views/kit/drawer.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/sidebar_icons.h"
#include "app/views/look/spacing.h"
#include "compositor/presets/builtin_presets.h"
#include "core/shown_name.h"

namespace corvanta::app::views {

namespace {

namespace bs = button_style;
using ui::Length;

// Lists the user's and the built-in presets for the inspector, using the same header buttons and
// delete question as the drawer but rows of its own. Each row reads the shared menu state to
// decide whether its overflow menu is open, fading out or absent, and sends messages to change
// that state. One open id, one fading id and one animation value serve the whole list, so a row
// has to match its own id before it uses the animation. A pending deletion replaces both lists
// with the question.
constexpr std::string_view kMenuKey = "preset.overflow_menu";

// Three dots in a row.
constexpr std::string_view kMoreIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><circle cx="56" cy="128" r="20" fill="currentColor"/>)"
    R"(<circle cx="128" cy="128" r="20" fill="currentColor"/><circle cx="200" cy="128" r="20" fill="currentColor"/></svg>)";

Message preset(PresetMessage m) { return Message::Preset{std::move(m)}; }

// Scales the colour's own alpha instead of replacing it, so a translucent colour stays in
// proportion: an alpha of 0.8 faded by 0.5 becomes 0.4.
ui::Color faded(ui::Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// A row refers to its preset without owning it, so the list it points into has to outlive the
// building of the rows. The flag tells user presets from built-in ones and decides which menu
// entries appear.
struct PanelRow {
    const compositor::layout::LayoutPreset* preset;
    bool user;
};

// The open (or fading) menu of a row: its items take the menu's animated opacity.
ui::Element overflow_menu(const PanelRow& row, float alpha) {
    const auto& p = *row.preset;
    std::vector<std::pair<std::string_view, Message>> entries{{"Duplicate", preset(PresetMessage::Duplicate{p.id})}};
    // Only user presets offer export and delete; a built-in preset's menu holds Duplicate alone.
    if (row.user) {
        entries.emplace_back("Export...", preset(PresetMessage::Export{p.id}));
        entries.emplace_back("Delete...", preset(PresetMessage::RequestDelete{p.id, p.name}));
    }
    std::vector<ui::Element> items;
    for (auto& [text, message] : entries) {
        auto b = ui::button(ui::text(std::string(text)).size(12).line_height(1.3f).color(faded(bs::TEXT, alpha)));
        b.width(Length::fill()).padding(ui::Padding(6, 10)).style(ui::ButtonStyleFn(bs::menu_item)).on_press(std::move(message));
        b.id("preset_panel.menu." + std::string(text));
        items.push_back(std::move(b));
    }
    auto list = ui::column(std::move(items));
    list.width(Length::fill());
    auto card = ui::container(list);
    auto look = bs::popup_menu();
    // The popup style may have no background, so it is faded only when present. Text, background
    // and border each take the opacity separately, because the card is not faded as a whole.
    if (look.background) look.background = faded(*look.background, alpha);
    look.border.color = faded(look.border.color, alpha);
    card.width(Length::fill()).padding(ui::Padding(4, 0)).style(look);
    return card;
}

ui::Element panel_row(const EditorViewState& editor, const PanelRow& row) {
    const auto& p = *row.preset;
    const auto& menus = editor.presets;
    auto name = ui::text(shown_name(p.name)).size(13).line_height(1.3f).color(bs::TEXT);
    name.width(Length::fill());
    auto apply = ui::button(
        ui::container(ui::text("Apply").size(12).line_height(1.3f)).width(Length::fill()).height(Length::fill()).center());
    apply.width(52).height(26).padding(0).style(ui::ButtonStyleFn(bs::accent_text)).on_press(preset(PresetMessage::Apply{p.id}));
    auto more = ui::button(svg_icon(kMoreIcon, 12, bs::TEXT_DISABLED));
    more.width(24).height(24).padding(4).style(ui::ButtonStyleFn(bs::icon));
    // The button sends the same toggle message whether the menu is open or closed; the id at the
    // end tells the rows' buttons apart.
    more.on_press(preset(PresetMessage::ToggleOverflowMenu{p.id})).id("preset_panel.more." + p.id);
    auto line = ui::row({name, apply, more});
    line.spacing(4).align_y(ui::Align::Center).width(Length::fill());
    auto box = ui::container(line);
    box.width(Length::fill()).height(40).align_y(ui::Align::Center);

    std::vector<ui::Element> parts{box};
    const bool open = menus.open_menu == p.id;
    // The fallback covers the case of no running animation: an open menu counts as 1 and a closed
    // one as 0, so a closed menu without an animation is not drawn.
    const float alpha = editor.ui_animations.value_or(kMenuKey, open ? 1.0f : 0.0f);
    // An open menu is drawn at full opacity whatever the animation says. A closing one is drawn
    // only in the row whose id is fading, and only above 0.01: at 0.4 it shows with its colours at
    // 40 percent, at 0.005 it is gone and the row returns to its 40 height.
    if (open || (menus.fading_menu == p.id && alpha > 0.01f)) parts.push_back(overflow_menu(row, open ? 1.0f : alpha));
    auto column = ui::column(std::move(parts));
    column.width(Length::fill());
    // The menu closes when the pointer leaves the row and its menu.
    auto area = ui::mouse_area(column);
    area.width(Length::fill());
    // Set only on the open row. If closed rows sent this too, the pointer leaving any of them
    // would close a menu open elsewhere.
    if (open) area.on_exit(preset(PresetMessage::CloseOverflowMenu{}));
    return area;
}

ui::Element rows(const EditorViewState& editor, std::vector<PanelRow> list) {
    std::vector<ui::Element> items;
    for (const auto& row : list) items.push_back(panel_row(editor, row));
    auto col = ui::column(std::move(items));
    col.width(Length::fill());
    return col;
}

}  // namespace

ui::Element preset_panel(const EditorViewState& editor) {
    auto close = ui::button(svg_icon(icons::close(), 14, bs::TEXT_DISABLED));
    close.padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(bs::icon)).on_press(preset(PresetMessage::HidePanel{}));
    close.id("preset_panel.close");
    auto title = ui::row({svg_icon(sidebar_icons::grid(), 16, bs::ACCENT), hgap(8), ui::text("Presets").size(14).color(bs::TEXT),
                          ui::horizontal_space(), close});
    title.align_y(ui::Align::Center).width(Length::fill());
    auto body = preset_delete_question(editor);
    if (!body) {
        std::vector<PanelRow> user, builtin;
        for (const auto& p : editor.presets.user_presets) user.push_back({&p, true});
        // Bound to a name so that the list lives until the rows are built; the rows hold pointers
        // into it.
        const auto& shipped = compositor::layout::preset::builtin::builtin_layout_presets();
        for (const auto& p : shipped) builtin.push_back({&p, false});
        auto col = ui::column({section_caption("MY PRESETS"), vgap(8), rows(editor, std::move(user)), vgap(24),
                               section_caption("CORVANTA PRESETS"), vgap(8), rows(editor, std::move(builtin))});
        col.width(Length::fill());
        body = col;
    }
    auto panel = ui::column({title, vgap(8), preset_header_buttons(), vgap(16), std::move(*body)});
    panel.width(Length::fill()).id("preset_panel");
    return panel;
}

}  // namespace corvanta::app::views
