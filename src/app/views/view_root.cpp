// The welcome column shown until the editor views exist.
#include "app/app.h"
#include "app/update.h"
#include "app/views/shell_layers.h"
#include "ui/style.h"

namespace corvanta::app::views {

ui::Element view_root(const AppState& state) {
    auto open_video = ui::button(ui::text("Open Video")).on_press(Message{Message::OpenVideoDialog{}});
    open_video.style(ui::ButtonStyleFn(ui::styles::button_primary)).padding(ui::Padding(12)).width(220);
    auto import = ui::button(ui::text("Import Telemetry")).on_press(Message{Message::ImportTelemetryDialog{}});
    import.padding(ui::Padding(12)).width(220);

    auto column = ui::column({
        ui::text("Corvanta").size(40).weight(700),
        ui::text("Version " + std::string(kAppVersion)).size(14).color({0.6f, 0.62f, 0.66f, 1}),
        ui::space(ui::Length::fixed(1), ui::Length::fixed(16)),
        open_video,
        import,
    });
    column.spacing(12).align_x(ui::Align::Center);
    auto page = ui::container(column);
    page.width(ui::Length::fill()).height(ui::Length::fill()).center();
    return with_shell_layers(state, std::move(page));
}

}  // namespace corvanta::app::views
