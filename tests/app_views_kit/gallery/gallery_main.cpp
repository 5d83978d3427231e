// The kit gallery in a window: every builder once, for looking at them.
#include <cstdio>

#include "app/message/message.h"
#include "app/views/look/info_rows.h"
#include "gallery_view.h"
#include "ui/window.h"

int main() {
    using namespace corvanta;
    struct State {};
    ui::Application<State, app::Message> gallery;
    gallery.boot = [] { return std::pair{State{}, ui::Task<app::Message>::none()}; };
    // Drops every message, so clicking a control changes nothing: the state is empty and the view
    // is rebuilt from the same defaults.
    gallery.update = [](State&, app::Message) { return ui::Task<app::Message>::none(); };
    gallery.view = [](const State&) { return app::views::gallery::kit_gallery(); };
    gallery.title = [](const State&) { return std::string("View kit gallery"); };
    gallery.theme = [](const State&) { return app::app_theme(); };
    ui::AppSettings settings;
    settings.title = "View kit gallery";
    settings.window_size = {1920, 1080};
    // The gallery is moved into the run and must not be used afterwards. A failed run prints its
    // error to stderr and exits with 1, so a calling script can tell.
    auto status = ui::run(std::move(gallery), settings);
    if (!status) {
        std::fprintf(stderr, "%s\n", status.error().message.c_str());
        return 1;
    }
    return 0;
}
