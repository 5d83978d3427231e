// The terms card: accepted once per terms version before the program can be used.
#include "app/state/app_shell_state.h"
#include "app/views/dialogs/dialogs.h"
#include "app/views/look/button_style.h"
#include "app/views/look/dialog_icons.h"
#include "app/views/look/icons.h"
#include "app/views/look/spacing.h"
#include "preferences/app_preferences.h"

namespace corvanta::app::views {

namespace {

namespace bs = button_style;
using ui::Length;

ui::Element text(std::string s, float size, ui::Color colour) { return ui::text(std::move(s)).size(size).color(colour); }
// Wraps an answer or a document request in the one message type this card sends. The view only
// reports the press; acting on it is left to whoever handles the message.
Message legal(LegalAction a) { return Message::Legal{std::move(a)}; }

// A full-width link row: icon and name on the left, the external-link icon on the right. Pressing
// it sends the given action and does nothing to the card itself.
ui::Element document_button(std::string_view icon, std::string name, LegalAction action) {
    auto content = ui::row({svg_icon(icon, 14, bs::ACCENT), hgap(4), text(std::move(name), 12, bs::ACCENT),
                            ui::horizontal_space(), svg_icon(dialog_icons::external_link(), 12, bs::TEXT_DISABLED)});
    // The row has to fill the button, otherwise the flexible space inside it has no room to push
    // the external-link icon to the right edge.
    content.align_y(ui::Align::Center).width(Length::fill());
    auto b = ui::button(content);
    b.width(Length::fill())
        .padding(ui::Padding(8, 16))
        .style(ui::ButtonStyleFn(bs::hover_fill))
        .on_press(legal(std::move(action)));
    return b;
}

}  // namespace

// Builds the card from the inside out: title, documents, reminder and buttons first, then the
// content column, the card and the modal layer. Nothing in here clears the flag tested below, so
// the card is drawn on each build until the state says otherwise.
ui::Element terms_dialog(const AppState& state) {
    if (!state.shell.show_legal_dialog) return hidden_dialog();
    // Held as a std::string so that it can be joined to "Version " with + further down.
    const std::string version(preferences::kLegalVersion);
    auto title = ui::row({svg_icon(icons::document(), 24, bs::ACCENT), hgap(8), text("Terms & Conditions", 20, bs::TEXT)});
    title.align_y(ui::Align::Center);

    // Each button carries its own action, so the label and the action must be changed as a pair.
    // Opening a document is not recorded here, and the accept button does not depend on it.
    auto documents = ui::column({document_button(icons::document(), "End User License Agreement (EULA)", LegalAction::OpenEula{}),
                                 document_button(dialog_icons::shield(), "Privacy Policy", LegalAction::OpenPrivacyPolicy{}),
                                 document_button(dialog_icons::open_book(), "Terms of Service", LegalAction::OpenTerms{})});
    documents.spacing(4).width(Length::fill());
    // The container draws the border and background around the three buttons as one block; the
    // padding of 8 keeps their hover fill off the border.
    auto box = ui::container(documents);
    box.width(Length::fill())
        .padding(8)
        .style(ui::ContainerStyle{bs::SURFACE, std::nullopt, ui::Border{bs::BORDER_SUBTLE, 1, ui::Radius(6)}, {}});

    auto reminder = ui::row({svg_icon(dialog_icons::info(), 14, bs::TEXT_DISABLED), hgap(4),
                             text("You must accept to use Corvanta", 10, bs::TEXT_DISABLED)});
    reminder.align_y(ui::Align::Center);

    // Styled as secondary, with muted text and less padding than the accept button, so the two
    // answers are not mistaken for each other.
    auto decline = ui::button(text("Decline & Exit", 12, bs::TEXT_MUTED));
    decline.padding(ui::Padding(8, 24)).style(ui::ButtonStyleFn(bs::secondary)).on_press(legal(LegalAction::Decline{}));
    // Available from the first build: its press message is set unconditionally, with no check on
    // scrolling or on the documents.
    auto accept = ui::button(
        ui::row({svg_icon(icons::check(), 14, bs::WHITE), hgap(4), text("I Accept", 12, bs::WHITE)}).align_y(ui::Align::Center));
    accept.padding(ui::Padding(8, 32))
        .style(ui::ButtonStyleFn(bs::primary))
        .on_press(legal(LegalAction::Accept{}))
        .id("terms.accept");
    // The flexible space takes the width left over, which keeps the two answers at opposite edges
    // of the card.
    auto buttons = ui::row({decline, ui::horizontal_space(), accept});
    buttons.align_y(ui::Align::Center).width(Length::fill());

    // The only text with wrapping turned on is the paragraph, which is too long for one line: the
    // card is 480 wide with 32 of padding on each side, leaving 416.
    auto content =
        ui::column({title, vgap(4), text("Version " + version, 10, bs::TEXT_DISABLED), vgap(24),
                    text("Before using Corvanta, please review and accept our legal agreements. By clicking \"I "
                         "Accept\", you agree to be bound by these terms.",
                         12, bs::TEXT_MUTED)
                        .wrap(true),
                    vgap(24), text("Please review:", 12, bs::TEXT), vgap(8), box, vgap(24), reminder, vgap(24), buttons});
    content.width(Length::fill());
    auto card = ui::container(content);
    card.width(480).padding(32).style(bs::dialog_panel()).id("terms.card");
    // No way out but the two answers: the backdrop swallows presses and sends nothing.
    auto layer = ui::modal(card);
    layer.backdrop({0, 0, 0, 0.7f}).id("terms.modal");
    return layer;
}

}  // namespace corvanta::app::views
