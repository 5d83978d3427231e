// The side columns in a window. "collapsed" as the first argument starts with the left column
// folded; the rail tabs and the chevrons work.
#include <cstdio>
#include <string_view>
#include <variant>

#include "app/message/message.h"
#include "app/views/kit/info_rows.h"
#include "sidebars_host_view.h"
#include "ui/window.h"

int main(int argc, char** argv) {
    using namespace corvanta;
    using app::Message;
    using app::SidebarMessage;
    const bool collapsed = argc > 1 && std::string_view(argv[1]) == "collapsed";
    ui::Application<app::AppState, Message> host;
    host.boot = [collapsed] {
        auto s = app::views::sidebars_host::fixture_project();
        s.left_sidebar_collapsed = collapsed;
        return std::pair{std::move(s), ui::Task<Message>::none()};
    };
    host.update = [](app::AppState& s, Message m) {
        if (const auto* side = m.get_if<Message::Sidebar>()) {
            if (const auto* tab = std::get_if<SidebarMessage::SelectPanel>(&side->message)) s.left_panel = tab->panel;
            if (std::holds_alternative<SidebarMessage::ToggleLeftSidebar>(side->message))
                s.left_sidebar_collapsed = !s.left_sidebar_collapsed;
        }
        return ui::Task<Message>::none();
    };
    host.view = [](const app::AppState& s) { return app::views::sidebars_host::host_view(s); };
    host.title = [](const app::AppState&) { return std::string("Sidebars"); };
    host.theme = [](const app::AppState&) { return app::app_theme(); };
    ui::AppSettings settings;
    settings.title = "Sidebars";
    settings.window_size = {1400, 900};
    auto status = ui::run(std::move(host), settings);
    if (!status) {
        std::fprintf(stderr, "%s\n", status.error().message.c_str());
        return 1;
    }
    return 0;
}
