// The updater's card in the top-right corner: what the updater is doing and the next step.
#include <fmt/format.h>

#include "app/state/app_shell_state.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/look.h"
#include "app/views/look/notice_icons.h"
#include "app/views/look/spacing.h"
#include "app/views/startup_notices.h"

namespace corvanta::app::views {

namespace {

namespace bs = button_style;
namespace st = update_status;

constexpr ui::Color kSuccess{0.30f, 0.78f, 0.55f, 1};
constexpr ui::Color kError{0.95f, 0.35f, 0.40f, 1};

ui::Element text(std::string content, float size, ui::Color colour) {
    auto t = ui::text(std::move(content));
    t.size(size).line_height(1.3f).color(colour);
    return t;
}
ui::Element body(std::string content) { return text(std::move(content), 12, look::kSecondary).wrap(true); }

Message updater(UpdaterMessage m) { return Message{Message::Updater{std::move(m)}}; }

// The cross is added only when closable is set. The checking and downloading cards pass false and
// so offer no way to dismiss them from the card itself.
ui::Element header(std::string_view icon, ui::Color colour, std::string title, bool closable) {
    std::vector<ui::Element> items{svg_icon(icon, 18, colour), hgap(8), text(std::move(title), 14, look::kBright)};
    if (closable) {
        auto close = ui::button(svg_icon(notice_icons::close_cross(), 14, look::kMuted));
        close.padding(4).style(ui::ButtonStyleFn(bs::icon)).on_press(updater(UpdaterMessage::DismissUpdateDialog{}));
        close.id("update_dialog.close");
        // Flexible space between the title and the cross pushes the cross to the card's right
        // edge.
        items.push_back(ui::horizontal_space());
        items.push_back(close);
    }
    auto row = ui::row(std::move(items));
    row.align_y(ui::Align::Center).width(ui::Length::fill());
    return row;
}

ui::Element dialog_button(std::string label, ui::Color colour, ui::ButtonStyleFn style, UpdaterMessage message, std::string id) {
    auto b = ui::button(text(std::move(label), 12, colour));
    b.padding(ui::Padding(4, 8)).style(std::move(style)).on_press(updater(std::move(message))).id(std::move(id));
    return b;
}

// The primary button and "Later".
ui::Element button_row(std::string primary, UpdaterMessage message) {
    // "Later" sends the same DismissUpdateDialog as the header's cross, so both ways of closing
    // end in one handler.
    auto row = ui::row({dialog_button(std::move(primary), bs::WHITE, ui::ButtonStyleFn(bs::primary_compact), std::move(message),
                                      "update_dialog.primary"),
                        hgap(8),
                        dialog_button("Later", look::kSecondary, ui::ButtonStyleFn(bs::icon),
                                      UpdaterMessage::DismissUpdateDialog{}, "update_dialog.later")});
    row.align_y(ui::Align::Center);
    return row;
}

ui::Element progress(std::uint8_t percent) {
    // The explicit double lets std::min compare a uint8_t with an int literal, which its deduction
    // would refuse. Values over 100 fill the bar and no more.
    auto bar = ui::progress_bar(0, 100, std::min<double>(percent, 100));
    bar.width(ui::Length::fill()).height(6);
    bar.style(ui::ProgressBarStyle{bs::SURFACE, bs::ACCENT, ui::Border{ui::Color::transparent(), 0, ui::Radius(4)}});
    return bar;
}

// Builds the card's rows for the current status. The branches use if constexpr because the lambda
// is compiled once per alternative, and fields such as version or percent exist only in some of
// them; a plain if would not compile. The return type is written out since a braced list can't be
// deduced.
std::vector<ui::Element> content(const UpdateStatus& status) {
    return std::visit(
        [](const auto& s) -> std::vector<ui::Element> {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, st::Checking>) {
                return {header(notice_icons::arrow_up_circle(), bs::ACCENT, "Checking for Updates...", false), vgap(4),
                        body("Contacting update server...")};
            } else if constexpr (std::is_same_v<S, st::UpToDate>) {
                return {header(notice_icons::check_circle(), kSuccess, "You're Up to Date", true), vgap(4),
                        body("Corvanta is running the latest version.")};
            } else if constexpr (std::is_same_v<S, st::Available>) {
                return {header(notice_icons::arrow_up_circle(), bs::ACCENT, "Update Available", true), vgap(4),
                        body("Version " + s.version + " is ready to download"), vgap(8),
                        button_row("Download", UpdaterMessage::DownloadUpdate{})};
            } else if constexpr (std::is_same_v<S, st::Downloading>) {
                // fmt prints a uint8_t as a number, not a character, so 45 reads "45%".
                return {header(notice_icons::arrow_up_circle(), bs::ACCENT, "Downloading Update...", false), vgap(8),
                        progress(s.percent), vgap(4), body(fmt::format("{}%", s.percent))};
            } else if constexpr (std::is_same_v<S, st::Ready>) {
                return {header(notice_icons::check_circle(), kSuccess, "Update Ready", true), vgap(4),
                        body("Version " + s.version + " will be installed on restart"), vgap(8),
                        button_row("Restart Now", UpdaterMessage::RestartToUpdate{})};
            } else if constexpr (std::is_same_v<S, st::Error>) {
                // "Try Again" starts over with CheckForUpdates whichever step failed. There is no
                // "Later" here; the header's cross closes the card.
                return {header(notice_icons::warning_triangle(), kError, "Update Error", true), vgap(4), body(s.message), vgap(8),
                        dialog_button("Try Again", bs::ACCENT, ui::ButtonStyleFn(bs::icon), UpdaterMessage::CheckForUpdates{},
                                      "update_dialog.retry")};
            } else {
                // Reached for the statuses not named above, Idle among them. update_dialog filters
                // out Idle first, so it doesn't lead to an empty card.
                return {};
            }
        },
        status);
}

}  // namespace

// Wraps the given rows in a card 320 px wide and puts it in a layer that fills the window. The
// layer's alignment, End across and Start down, places the card at the top right, and its padding
// keeps it 24 px from the edges.
ui::Element update_dialog_card(ui::Element content) {
    content.padding(ui::Padding(8, 16)).width(ui::Length::fill());
    auto card = ui::container(std::move(content));
    card.width(320).id("update_dialog.card");
    card.style(ui::ContainerStyle{bs::SURFACE_HOVER, std::nullopt, ui::Border{bs::BORDER_SUBTLE, 1, ui::Radius(6)},
                                  ui::Shadow{{0, 0, 0, 0.15f}, {0, 4}, 12}});
    auto layer = ui::container(card);
    layer.width(ui::Length::fill()).height(ui::Length::fill()).padding(24);
    layer.align_x(ui::Align::End).align_y(ui::Align::Start);
    return layer;
}

std::optional<ui::Element> update_dialog(const AppState& state) {
    // Both conditions are needed: the flag remembers whether the dialog is wanted, while an Idle
    // status has no rows to show even if the flag is still set.
    if (!state.shell.show_update_dialog || std::holds_alternative<st::Idle>(state.shell.update_status)) return std::nullopt;
    return update_dialog_card(ui::column(content(state.shell.update_status)));
}

}  // namespace corvanta::app::views
