// The preset library drawer: the user's presets, then the built-in ones; deleting asks first.
#include "app/state/editor_view_state.h"
#include "app/views/dialogs/dialogs.h"
#include "app/views/kit/buttons.h"
#include "app/views/kit/drawer.h"
#include "app/views/kit/forms.h"
#include "app/views/look/button_style.h"
#include "app/views/look/dialog_icons.h"
#include "app/views/look/icons.h"
#include "app/views/look/spacing.h"
#include "compositor/presets/builtin_presets.h"
#include "core/shown_name.h"

namespace corvanta::app::views {

namespace {

namespace bs = button_style;
using ui::Length;

// Turns the preset lists in the editor state into the drawer's rows, and wraps each preset action
// in a message instead of carrying it out. The drawer body is either the two lists or the delete
// question, depending on whether a deletion is pending. A delete therefore takes two steps: the
// row sends RequestDelete, and once the state holds the pending entry the next build shows the
// question, whose Delete button sends ConfirmDelete. The header buttons and the question are also
// used by the inspector's preset panel, so changes to them show in both places.
Message preset(PresetMessage m) { return Message::Preset{std::move(m)}; }

ui::Element divider() {
    auto d = ui::container(ui::space(Length::fill(), Length::fixed(1)));
    d.width(Length::fill()).height(1).background(bs::BORDER_SUBTLE);
    return d;
}

// Puts a divider between rows but not before the first or after the last: three rows give five
// items. An empty list gives an empty column, so the section caption above it still shows.
ui::Element rows_column(std::vector<ui::Element> rows) {
    std::vector<ui::Element> items;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) items.push_back(divider());
        items.push_back(std::move(rows[i]));
    }
    auto col = ui::column(std::move(items));
    col.width(Length::fill());
    return col;
}

// User presets get all four actions. Built-in ones pass no export or delete message, which is what
// keeps those two buttons off their rows; they can still be applied and duplicated.
ui::Element sections(const EditorViewState& editor) {
    std::vector<ui::Element> user;
    for (const auto& p : editor.presets.user_presets)
        user.push_back(preset_row(p.name, preset(PresetMessage::Apply{p.id}), preset(PresetMessage::Duplicate{p.id}),
                                  preset(PresetMessage::Export{p.id}), preset(PresetMessage::RequestDelete{p.id, p.name})));
    std::vector<ui::Element> builtin;
    for (const auto& p : compositor::layout::preset::builtin::builtin_layout_presets())
        builtin.push_back(preset_row(p.name, preset(PresetMessage::Apply{p.id}), preset(PresetMessage::Duplicate{p.id}),
                                     std::nullopt, std::nullopt));
    auto col = ui::column({section_caption("MY PRESETS"), vgap(8), rows_column(std::move(user)), vgap(24),
                           section_caption("CORVANTA PRESETS"), vgap(8), rows_column(std::move(builtin))});
    col.width(Length::fill());
    return col;
}

}  // namespace

ui::Element tooltip_icon_button(std::string_view svg, std::string_view tooltip, Message message) {
    auto b = ui::button(svg_icon(svg, 12, bs::TEXT_DISABLED));
    // Width 24 less a padding of 4 on each side leaves 16 for the 12 icon, so it needs centring.
    b.width(24).height(24).padding(4).center().style(ui::ButtonStyleFn(bs::icon)).on_press(std::move(message));
    auto tip = ui::container(ui::text(std::string(tooltip)).size(16).line_height(1.3f).color(bs::TEXT));
    tip.padding(5).style(bs::tooltip_box());
    auto t = ui::tooltip(b, tip, ui::TooltipSide::Bottom);
    // The id is made from the visible tooltip, for example "tooltip.Delete preset", so rewording a
    // tooltip also changes the id.
    t.gap(0).id(std::string("tooltip.") + std::string(tooltip));
    return t;
}

// The optional messages decide which buttons exist: an absent one drops its button rather than
// showing it disabled. The name is used for display only, since the caller has already put the
// preset's id into the messages.
ui::Element preset_row(std::string name, Message apply, Message duplicate, std::optional<Message> export_message,
                       std::optional<Message> delete_message) {
    auto apply_button = ui::button(
        ui::container(ui::text("Apply").size(12).line_height(1.3f)).width(Length::fill()).height(Length::fill()).center());
    apply_button.width(52).height(26).padding(0).style(ui::ButtonStyleFn(bs::accent_text)).on_press(std::move(apply));
    std::vector<ui::Element> actions{apply_button,
                                     tooltip_icon_button(dialog_icons::copy(), "Duplicate preset", std::move(duplicate))};
    if (export_message)
        actions.push_back(tooltip_icon_button(dialog_icons::share(), "Export preset", std::move(*export_message)));
    if (delete_message) actions.push_back(tooltip_icon_button(icons::trash(), "Delete preset", std::move(*delete_message)));
    auto actions_row = ui::row(std::move(actions));
    actions_row.spacing(4).align_y(ui::Align::Center);
    auto title = ui::text(shown_name(name)).size(13).line_height(1.3f).color(bs::TEXT);
    // The title takes the spare width, which pushes the actions to the right edge and lines them
    // up across rows.
    title.width(Length::fill());
    auto r = ui::row({title, actions_row});
    r.spacing(16).align_y(ui::Align::Center).width(Length::fill());
    auto box = ui::container(r);
    box.width(Length::fill()).height(46).align_y(ui::Align::Center);
    return box;
}

ui::Element preset_header_buttons() {
    auto header = ui::row({drawer_header_button(icons::document(), "Import", preset(PresetMessage::Import{})),
                           drawer_header_button(icons::bookmark(), "Save Layout", preset(PresetMessage::OpenSaveDialog{}))});
    header.spacing(4);
    return header;
}

// The pending entry is a pair of id and name: the name goes into the sentence, while ConfirmDelete
// carries the id, so two presets with the same name are not confused. No value means no deletion
// waits, and callers then show their lists.
std::optional<ui::Element> preset_delete_question(const EditorViewState& editor) {
    const auto& pending = editor.presets.pending_deletion;
    if (!pending) return std::nullopt;
    return confirm_dialog("Delete Preset?", "\"" + pending->second + "\" will be permanently deleted.", std::nullopt, "Cancel",
                          "Delete", preset(PresetMessage::CancelDelete{}), preset(PresetMessage::ConfirmDelete{pending->first}));
}

ui::Element preset_library(const EditorViewState& editor) {
    auto question = preset_delete_question(editor);
    // The question replaces the lists instead of lying over them, so no other preset can be
    // applied or deleted from here while it waits. The lists are built only when there is no
    // question.
    auto body = ui::column({question ? std::move(*question) : sections(editor)});
    body.width(Length::fill());
    return drawer_panel("Preset Library", Message::Sidebar{SidebarMessage::ClosePresetLibrary{}}, preset_header_buttons(), body);
}

}  // namespace corvanta::app::views
