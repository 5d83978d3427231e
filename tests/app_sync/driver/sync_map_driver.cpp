// The sync-to-map modal with a real tile service fed by a loopback server that draws street-like
// tiles: at 1 s the clip is opened, at 2 s the ride is imported (its track shown as "ride"), then
// the modal opens for the clip.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/handlers/sync.h"
#include "app/player/player_disposal.h"
#include "app/state/app_shell_state.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/sync_view_state.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "common/editor_window.h"
#include "common/loopback_server.h"
#include "compositor/renders/canvas_registration.h"
#include "maps/raster_compose.h"
#include "ui/window.h"

using namespace corvanta;
using namespace std::chrono_literals;

namespace {

// A light map tile: blocks, a few parks and white streets on a 128 px grid.
std::string street_tile(unsigned variant) {
    constexpr std::uint32_t kSide = 1024;
    std::vector<std::uint8_t> rgba(kSide * kSide * 4);
    for (std::uint32_t y = 0; y < kSide; ++y)
        for (std::uint32_t x = 0; x < kSide; ++x) {
            std::uint8_t* p = &rgba[(y * kSide + x) * 4];
            const std::uint32_t bx = x / 128, by = y / 128;
            const bool street = x % 128 < 10 || y % 128 < 10;
            const bool edge = x % 128 == 10 || y % 128 == 10;
            const bool park = ((bx * 7 + by * 13 + variant) % 11) == 0;
            std::uint8_t r = 236, g = 232, b = 224;
            if (park) r = 200, g = 226, b = 190;
            if (edge) r = 205, g = 200, b = 192;
            if (street) r = g = b = 255;
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    return *maps::encode_rgba_png(rgba.data(), kSide, kSide);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: sync_map_driver CLIP GPX [offline]\n");
        return 2;
    }
    const app::Path clip = argv[1], gpx = argv[2];
    const std::vector<std::string> tiles{street_tile(0), street_tile(3), street_tile(5), street_tile(8)};
    test::LoopbackServer server([&tiles](const test::LoopbackServer::Seen& seen) {
        const auto variant = std::hash<std::string>{}(seen.path) % tiles.size();
        return test::LoopbackServer::Reply{200, tiles[variant], {}, "image/png"};
    });
    // Offline: no map key, so the route is drawn without tiles.
    if (argc > 3 && std::string(argv[3]) == "offline") {
        ::unsetenv("MAPBOX_API_KEY");
    } else {
        ::setenv("MAPBOX_API_KEY", "pk.loopback", 1);
        ::setenv("MAPBOX_API_HOST", server.base().c_str(), 1);
    }

    compositor::renders::register_readout_renders();
    auto application = testing::editor_application();
    application.boot = [clip, gpx] {
        auto state = app::state::defaults::build_initial_state(false);
        state.shell.show_legal_dialog = false;
        state.editor.tour_manager.mark_completed("editor");
        state.editor.tour_manager.mark_completed("sync");
        std::vector<app::Task> steps;
        steps.push_back(app::Task::after(1000ms, app::Message{app::Message::VideoFilesSelected{app::PathList{clip}}}));
        steps.push_back(app::Task::after(2000ms, app::Message{app::Message::TelemetryFileSelected{gpx}}));
        return std::pair{std::move(state), app::Task::batch(std::move(steps))};
    };
    application.update = [opened = false](app::AppState& state, app::Message message) mutable {
        auto task = app::update_dispatch(state, std::move(message));
        state.shell.show_legal_dialog = false;  // the terms card would sit above the modal
        if (!opened && !state.document.timeline.clips.empty() && !state.document.track_manager.entries.empty()) {
            opened = true;
            state.document.track_manager.entries.front().name = "ride";
            state.sync_view.graph_metric = app::SyncGraphMetric::Elevation;
            auto open = app::handlers::sync::enter_sync_mode(state, state.document.timeline.clips.front().id);
            state.sync_view.ride_time = 200.0;  // a landmark picked on the ride
            return app::Task::batch({std::move(task), std::move(open)});
        }
        return task;
    };
    const auto settings = testing::editor_window_settings("Untitled \u2014 Corvanta");
    const Status result = ui::run(std::move(application), settings);
    app::handlers::project::load::join_disposal_threads(std::chrono::seconds(5));
    return result ? 0 : 1;
}
