// The notice shown after the previous run ended without a clean shutdown.
#include "app/state/app_shell_state.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/look.h"
#include "app/views/look/notice_icons.h"
#include "app/views/look/spacing.h"
#include "app/views/startup_notices.h"
#include "logging/init.h"

namespace corvanta::app::views {

namespace {

namespace bs = button_style;

// Builds the full-window crash notice: a dark backdrop and, above it, a centred card with the
// title, the log directory, an optional support line and two buttons. The card is put together
// from the top down, since its middle part depends on the settings, and is then stacked over the
// backdrop. Nothing in the app state is changed here: the buttons carry project messages, and the
// view keeps no flag of its own about being shown.
ui::Element text(std::string content, float size, ui::Color colour) {
    auto t = ui::text(std::move(content));
    t.size(size).line_height(1.3f).color(colour);
    return t;
}

}  // namespace

ui::Element crash_notice(const AppState& state) {
    auto title = ui::row({svg_icon(notice_icons::warning_triangle(), 24, bs::AMBER), hgap(8),
                          text("Corvanta Quit Unexpectedly", 20, look::kBright)});
    title.align_y(ui::Align::Center);

    auto log_lines = ui::column({text("Log files:", 12, look::kMuted),
                                 text(logging::log_directory().string(), 12, look::kSecondary).id("crash_notice.log_dir")});
    log_lines.spacing(4);

    auto copy_label =
        ui::row({svg_icon(notice_icons::copy(), 16, look::kBright), hgap(8), text("Copy Diagnostic Info", 14, bs::WHITE)});
    copy_label.align_y(ui::Align::Center);
    auto copy = ui::button(copy_label);
    copy.padding(ui::Padding(8, 24)).style(ui::ButtonStyleFn(bs::primary));
    copy.on_press(Message{Message::Project{ProjectMessage::CopyDiagnosticInfo{}}}).id("crash_notice.copy");
    auto dismiss = ui::button(text("Dismiss", 14, look::kSecondary));
    dismiss.padding(ui::Padding(8, 24)).style(ui::ButtonStyleFn(bs::secondary));
    dismiss.on_press(Message{Message::Project{ProjectMessage::DismissCrashNotice{}}}).id("crash_notice.dismiss");

    // Held in a vector because the support line is conditional; the buttons have to be appended
    // after it to stay at the bottom.
    std::vector<ui::Element> items{
        title, vgap(24),
        text("The app crashed during your last session. You can help us fix this by sharing your log files with "
             "support.",
             14, look::kSecondary)
            .wrap(true),
        vgap(16), log_lines};
    // The support address is a setting; without one the line is left out.
    if (!state.shell.support_email.empty()) {
        // This gap goes in together with the line, so without an address the log lines are
        // followed directly by the 32 gap before the buttons.
        items.push_back(vgap(8));
        items.push_back(text("Email: " + state.shell.support_email, 12, look::kMuted));
    }
    items.push_back(vgap(32));
    items.push_back(ui::row({copy, hgap(16), dismiss}));
    auto column = ui::column(std::move(items));
    column.padding(32).width(ui::Length::fill());

    auto card = ui::container(column);
    // With the column's padding of 32 on both sides, 480 leaves 416 for the content, the width the
    // explanation wraps to.
    card.width(480).id("crash_notice.card");
    card.style(ui::ContainerStyle{bs::SURFACE_CARD, std::nullopt, ui::Border{bs::BORDER_SUBTLE, 1, ui::Radius(8)},
                                  ui::Shadow{{0, 0, 0, 0.5f}, {0, 8}, 24}});
    auto centre = ui::container(card);
    centre.width(ui::Length::fill()).height(ui::Length::fill()).center();

    // The dark area swallows presses without an action of its own.
    auto catcher = ui::mouse_area(ui::space(ui::Length::fill(), ui::Length::fill()));
    catcher.on_press(Message{Message::Noop{}});
    auto backdrop = ui::container(catcher);
    backdrop.width(ui::Length::fill()).height(ui::Length::fill()).background({0, 0, 0, 0.7f});
    // Order matters: later layers lie on top, so the card has to follow the backdrop or the dark
    // area would cover it.
    auto layer = ui::stack({backdrop, centre});
    layer.width(ui::Length::fill()).height(ui::Length::fill());
    return layer;
}

}  // namespace corvanta::app::views
