// The toast of the pending notice and the unsaved-changes question.
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/project_name.h"
#include "app/views/editor_views.h"
#include "app/views/look/look.h"
#include "app/views/look/spacing.h"

namespace corvanta::app::views {

namespace {

// Shares its cases with kind_icon, so colour and symbol agree. A kind other than Success or Error
// falls to the amber default; a new kind needs a case in both.
ui::Color kind_colour(NoticeKind kind) {
    switch (kind) {
        case NoticeKind::Success: return {0.30f, 0.78f, 0.55f, 1};
        case NoticeKind::Error: return {0.95f, 0.35f, 0.40f, 1};
        default: return {0.95f, 0.75f, 0.25f, 1};
    }
}

look::Icon kind_icon(NoticeKind kind) {
    switch (kind) {
        case NoticeKind::Success: return look::Icon::Check;
        case NoticeKind::Error: return look::Icon::Cross;
        default: return look::Icon::Warning;
    }
}

// The id names the button within the window, so each caller passes a different one. `primary` only
// picks the look, not which key or press triggers it.
ui::Element dialog_button(const char* text, Message message, bool primary, std::string id) {
    auto b = ui::button(look::label(text, 12, look::kBright));
    b.padding(ui::Padding(8, 16)).on_press(std::move(message)).id(std::move(id));
    b.style(ui::ButtonStyleFn(primary ? look::primary_button : look::secondary_button));
    return b;
}

}  // namespace

// Builds the notice from left to right: icon, text, an optional action, then the close button.
// Returns nothing when no notice is pending, so the caller adds no layer.
std::optional<ui::Element> toast(const AppState& state) {
    if (!state.editor.status_notice) return std::nullopt;
    const auto& n = *state.editor.status_notice;
    const ui::Color colour = kind_colour(n.kind);
    std::vector<ui::Element> items{look::icon(kind_icon(n.kind), 16, colour), hgap(8), look::label(n.text, 12, look::kBright),
                                   hgap(16)};
    // The action needs both a label and a message; with only one of them the notice shows just its
    // text and the cross. Pressing it sends the notice's own message and not DismissNotice, so
    // closing the notice is left to whoever handles that message.
    if (n.action_label && n.action_message) {
        auto action = ui::button(look::label(*n.action_label, 12, look::kBright));
        action.padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(look::secondary_button)).on_press(*n.action_message);
        items.push_back(action);
        items.push_back(hgap(8));
    }
    auto close = ui::button(look::icon(look::Icon::Cross, 12, look::kMuted));
    close.padding(4).style(ui::ButtonStyleFn(look::ghost_button)).on_press(Message{Message::DismissNotice{}}).id("toast.close");
    items.push_back(close);
    auto row = ui::row(std::move(items));
    row.padding(ui::Padding(8, 16)).align_y(ui::Align::Center);
    auto card = ui::container(row);
    // The card reuses the kind's colour at 15% opacity for its fill and 40% for its edge, so one
    // colour drives icon, fill and border.
    card.background({colour.r, colour.g, colour.b, 0.15f}).border({{colour.r, colour.g, colour.b, 0.4f}, 1, 6}).id("toast");
    auto layer = ui::container(card);
    // This outer container fills the window only to place the card: centred across, and 32 pixels
    // above the bottom edge.
    layer.width(ui::Length::fill()).height(ui::Length::fill()).padding(ui::Padding(0, 0, 32, 0));
    layer.align_x(ui::Align::Center).align_y(ui::Align::End);
    return layer;
}

namespace {

// A centred question card over a dimmed window that swallows every press.
ui::Element question_card(const std::string& title, const std::string& detail, ui::Element buttons, std::string id) {
    // The row must fill the width, or the flexible spaces in it would have no room to push the
    // buttons apart.
    buttons.align_y(ui::Align::Center).width(ui::Length::fill());
    auto col = ui::column(
        {look::label(title, 16, look::kBright), vgap(8), look::label(detail, 12, look::kSecondary), vgap(24), buttons});
    col.padding(24).width(ui::Length::fill());
    auto card = ui::container(col);
    // Only the width is fixed, so a long title, such as one with a long project name, makes the
    // card taller.
    card.width(420).background(look::kSurface).border({look::kHairline, 1, 8}).id(std::move(id));
    return dimmed_modal(card);
}

}  // namespace

// Covers the window with a 60% black layer and centres the given card on it. question_card uses it
// for both questions here.
ui::Element dimmed_modal(ui::Element card) {
    auto centre = ui::container(std::move(card));
    centre.width(ui::Length::fill()).height(ui::Length::fill()).center();
    // A press on the backdrop answers nothing; it must not reach the editor below either.
    auto catcher = ui::mouse_area(ui::space(ui::Length::fill(), ui::Length::fill()));
    catcher.on_press(Message{Message::Noop{}});
    // The catcher comes first so that it lies beneath the card: the card's buttons get their
    // presses, and only those beside it reach the catcher.
    auto layers = ui::stack({catcher, centre});
    layers.width(ui::Length::fill()).height(ui::Length::fill());
    auto dim = ui::container(layers);
    dim.width(ui::Length::fill()).height(ui::Length::fill()).background({0, 0, 0, 0.6f});
    return dim;
}

// Offers three answers, each with its own message. It reads the state just for the project's name,
// so the caller decides whether the question is due.
ui::Element pending_confirmation_dialog(const AppState& state) {
    const std::string title =
        "Do you want to save the changes you made to \"" + handlers::project::unsaved_project_name(state) + "\"?";
    // The flexible space keeps "Don't Save" at the left edge, away from the two answers that lose
    // nothing.
    auto buttons = ui::row({dialog_button("Don't Save", Message::UnsavedDontSave{}, false, "unsaved.dont_save"),
                            ui::horizontal_space(), dialog_button("Cancel", Message::UnsavedCancel{}, false, "unsaved.cancel"),
                            hgap(8), dialog_button("Save", Message::UnsavedSave{}, true, "unsaved.save")});
    return question_card(title, "Your changes will be lost if you don't save them.", std::move(buttons), "unsaved.card");
}

ui::Element export_running_question(const AppState& state) {
    // The question may be absent, so it is tested before its kind is read; then the plain "Stop
    // Export" label is used. Only the label depends on this: both variants send
    // StopExportAndContinue, and what follows is up to its handler.
    const bool closing = state.lifecycle.export_stop_question &&
                         state.lifecycle.export_stop_question->kind == UnsavedChangesAction::Kind::CloseWindow;
    auto buttons =
        ui::row({ui::horizontal_space(),
                 dialog_button("Keep Exporting", Message::Project{ProjectMessage::KeepExporting{}}, false, "export_running.keep"),
                 hgap(8),
                 dialog_button(closing ? "Stop Export and Quit" : "Stop Export",
                               Message::Project{ProjectMessage::StopExportAndContinue{}}, true, "export_running.stop")});
    return question_card("An export is running", "Stopping it cancels the export and removes the unfinished video file.",
                         std::move(buttons), "export_running.card");
}

}  // namespace corvanta::app::views
