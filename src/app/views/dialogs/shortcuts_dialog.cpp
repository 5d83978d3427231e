// The keyboard shortcuts card: eight groups on two columns over a dimmed window.
#include <array>
#include <vector>

#include "app/state/editor_view_state.h"
#include "app/views/dialogs/dialogs.h"
#include "app/views/look/button_style.h"
#include "app/views/look/dialog_icons.h"
#include "app/views/look/icons.h"

namespace corvanta::app::views {

namespace {

namespace bs = button_style;
using ui::Length;

// Part of the printed labels only; no key is bound through it. Changing it relabels each entry
// built with mod() or alt_mod(), while entries written as plain text, such as "Alt+I" or "Escape",
// keep their wording.
constexpr std::string_view kModifier = "Ctrl";

// One titled block of the table. groups_column() hands both fields to shortcut_group(), which
// draws the title once and then one row per entry, in the order stored here.
struct Group {
    std::string_view title;
    std::vector<ShortcutEntry> entries;
};

// The caller supplies the joining plus sign: mod("+Shift+Z") gives "Ctrl+Shift+Z", while mod("Z")
// would give "CtrlZ".
std::string mod(std::string_view rest) { return std::string(kModifier) + std::string(rest); }
// Puts Alt in front of the modifier, so alt_mod("+]") reads "Alt+Ctrl+]".
std::string alt_mod(std::string_view rest) { return "Alt+" + mod(rest); }

// The reference table: fixed, and deliberately not read from the key map.
const std::array<Group, 4>& left_groups() {
    // Built on the first call and kept for the run, so rebuilding the view does not rebuild the
    // strings, and the returned reference stays valid. The size 4 is also part of the return type,
    // of right_groups() and of the groups_column() parameter; a fifth group means changing them
    // together.
    static const std::array<Group, 4> groups{{
        {"Playback",
         {{"Space", "Toggle play/pause"},
          {"K", "Toggle play/pause (vim)"},
          {"J", "Skip backward 10s"},
          {"L", "Skip forward 10s"},
          {"\u2190", "Skip backward 10s"},
          {"\u2192", "Skip forward 10s"}}},
        {"In/Out Points",
         {{"I", "Set in point"},
          {"O", "Set out point"},
          {"X", "Clear in/out points"},
          {"Alt+I", "Clear in point"},
          {"Alt+O", "Clear out point"},
          {"Alt+X", "Clear in/out points"}}},
        {"Offset Nudge",
         {{"[", "Nudge offset -0.1s"},
          {"]", "Nudge offset +0.1s"},
          {"Shift+\u2190", "Nudge offset -0.1s"},
          {"Shift+\u2192", "Nudge offset +0.1s"},
          {"Alt+\u2190", "Nudge offset -1.0s"},
          {"Alt+\u2192", "Nudge offset +1.0s"}}},
        {"Editing", {{"B", "Split clip at playhead"}}},
    }};
    return groups;
}

const std::array<Group, 4>& right_groups() {
    static const std::array<Group, 4> groups{{
        {"Edit",
         {{mod("+Z"), "Undo"},
          {mod("+Shift+Z"), "Redo"},
          {mod("+]"), "Bring overlay forward"},
          {mod("+["), "Send overlay backward"},
          {alt_mod("+]"), "Bring overlay to front"},
          {alt_mod("+["), "Send overlay to back"}}},
        {"Panels",
         {{mod("+1"), "Toggle left sidebar"}, {mod("+2"), "Toggle right sidebar"}, {mod("+\\"), "Toggle both sidebars"}}},
        {"Project",
         {{mod("+N"), "New project"},
          {mod("+O"), "Open project"},
          {mod("+S"), "Save project"},
          {mod("+Shift+S"), "Save project as"}}},
        {"Other", {{"C", "Toggle celebrations"}, {"Escape", "Close dialog / Deselect"}, {mod("+/"), "Show keyboard shortcuts"}}},
    }};
    return groups;
}

// Stacks the groups with a gap of 24 between neighbours and none above the first or below the
// last: four groups give seven items, three of them gaps.
ui::Element groups_column(const std::array<Group, 4>& groups) {
    std::vector<ui::Element> items;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i > 0) items.push_back(ui::space(Length::shrink(), Length::fixed(24)));
        items.push_back(shortcut_group(groups[i].title, groups[i].entries));
    }
    auto col = ui::column(std::move(items));
    // Both columns ask for the same portion, so they share the width evenly. The card is 640 wide;
    // less 24 padding on each side and the 32 gap, 560 is left, or 280 for each column.
    col.width(Length::fill_portion(1));
    return col;
}

// The true here means hide. The close button and the backdrop both send this message, so the two
// ways out cannot drift apart.
Message close_message() { return Message::SetKeyboardShortcutsHidden{true}; }

}  // namespace

// Copies both views into strings for the text elements, so the caller's entry is not needed once
// the row is built.
ui::Element shortcut_row(std::string_view keys, std::string_view action) {
    // The key cap is 21 high before its border: a line of 10 times 1.3, plus 4 of padding above
    // and below. The action's line is 15.6 high, which is why the row centres its children.
    auto cap = ui::container(ui::text(std::string(keys)).size(10).line_height(1.3f).color(bs::TEXT));
    cap.padding(ui::Padding(4, 8))
        .style(ui::ContainerStyle{bs::SURFACE, std::nullopt, ui::Border{bs::BORDER_SUBTLE, 1, ui::Radius(4)}, {}});
    auto r = ui::row({cap, ui::space(Length::fixed(8), Length::shrink()),
                      ui::text(std::string(action)).size(12).line_height(1.3f).color(bs::TEXT_DISABLED)});
    r.align_y(ui::Align::Center);
    return r;
}

// The rows sit in a column of their own so that the spacing of 4 applies between rows only, while
// the title keeps its separate gap of 8. An empty span leaves just the title and that gap.
ui::Element shortcut_group(std::string_view title, std::span<const ShortcutEntry> entries) {
    std::vector<ui::Element> rows;
    for (const auto& e : entries) rows.push_back(shortcut_row(e.keys, e.action));
    return ui::column({ui::text(std::string(title)).size(12).line_height(1.3f).color(bs::TEXT_MUTED),
                       ui::space(Length::shrink(), Length::fixed(8)), ui::column(std::move(rows)).spacing(4)});
}

ui::Element shortcuts_dialog(const AppState& state) {
    // Visibility is read from the state on each build; this view keeps no flag of its own. Closing
    // therefore takes effect once the message has changed the state and the view is built again.
    if (!state.editor.keyboard_shortcuts_visible) return hidden_dialog();
    auto close = ui::button(svg_icon(icons::close(), 16, bs::TEXT_DISABLED));
    close.padding(4).style(ui::ButtonStyleFn(bs::icon)).on_press(close_message()).id("shortcuts.close");
    auto header =
        ui::row({svg_icon(dialog_icons::keyboard(), 20, bs::ACCENT), ui::space(Length::fixed(8), Length::shrink()),
                 ui::text("Keyboard Shortcuts").size(16).line_height(1.3f).color(bs::TEXT), ui::horizontal_space(), close});
    header.align_y(ui::Align::Center).width(Length::fill());

    // Aligned to the top because the columns differ in height: the left one holds 19 entries and
    // the right one 16.
    auto columns =
        ui::row({groups_column(left_groups()), ui::space(Length::fixed(32), Length::shrink()), groups_column(right_groups())});
    columns.align_y(ui::Align::Start).width(Length::fill());
    // Only the two columns scroll. The header stays outside, so the title and the close button
    // remain in reach when the table is taller than the card, which is capped at 520.
    auto scroll = ui::scrollable(columns);
    scroll.width(Length::fill()).height(Length::fill()).id("shortcuts.scroll");

    auto content = ui::column({header, ui::space(Length::shrink(), Length::fixed(24)), scroll});
    content.padding(24).width(Length::fill());
    auto card = ui::container(content);
    card.width(640).max_height(520).style(bs::dialog_panel()).id("shortcuts.card");

    auto layer = ui::modal(card);
    layer.backdrop({0, 0, 0, 0.6f}).on_backdrop_press(close_message()).id("shortcuts.modal");
    return layer;
}

}  // namespace corvanta::app::views
