// The left column on the Strava tab. With no argument the athlete is signed in and the month is
// fetched from a loopback Strava through the real service; "connect" and "error" show those
// screens instead; "segments" shows the segment list while its third segment is fetched, "cached"
// the list signed out; "failed" picks a ride whose load the server fails; "this-run" is signed
// in with no keyring to keep it.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "app/app.h"
#include "app/handlers/strava.h"
#include "app/state/app_shell_state.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/strava_session_state.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "app/views/sidebars/left_sidebar.h"
#include "app/views/sidebars/strava_segments_panel.h"
#include "common/loopback_server.h"
#include "common/source_paths.h"
#include "platform/credential_store.h"
#include "strava/settings.h"
#include "strava/token_store.h"
#include "ui/window.h"

namespace {

using namespace corvanta;

// Reads the whole file into one string. A file that cannot be opened gives an empty string and no
// error, so a wrong name shows up as an empty answer from the loopback server.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(corvanta::testing::fixtures_dir()) + "/strava/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    using app::Message;
    // The view points into argv, which lasts as long as the process, so the callbacks below can
    // keep copies of it.
    const std::string_view mode = argc > 1 ? std::string_view(argv[1]) : std::string_view();
    // The server is a local of main and so outlives the window loop that sends it requests. Ride
    // 100 always answers 500, which the "failed" mode relies on; unlisted paths get a 404.
    test::LoopbackServer server([](const test::LoopbackServer::Seen& r) -> test::LoopbackServer::Reply {
        if (r.path == "/athlete/activities") return {200, fixture("activities_page.json"), {}};
        if (r.path == "/athlete/zones") return {200, fixture("zones.json"), {}};
        if (r.path == "/activities/100") return {500, R"({"message": "Internal Server Error"})", {}};
        return {404, "{}", {}};
    });
    ::setenv(strava::settings::kApiRootVariable, server.base().c_str(), 1);
    // An in-memory store keeps this run away from the user's real keyring. It is set before the
    // application starts, so the first use of the tokens already finds it.
    strava::token_store::set_credential_store(std::make_shared<platform::MemoryCredentialStore>());

    ui::Application<app::AppState, Message> host;
    // Builds the starting state once. The "connect", "segments", "cached" and "error" modes return
    // early with a fixed state and request nothing; the rest go on to sign in and fetch.
    host.boot = [mode] {
        auto s = app::state::defaults::build_initial_state_from(preferences::AppPreferences{}, false);
        s.screen = app::Screen::Editor;
        s.editor.left_panel = 3;
        s.shell.show_legal_dialog = false;
        s.shell.native_menu_installed = true;
        if (mode == "connect") return std::pair{std::move(s), ui::Task<Message>::none()};
        if (mode == "segments" || mode == "cached") {
            s.strava.connection.kind =
                mode == "cached" ? app::StravaConnectionKind::Disconnected : app::StravaConnectionKind::Connected;
            s.document.telemetry_source.strava_activity_id = 100;
            for (int i = 0; i < 4; ++i) {
                app::strava_types::StravaSegment seg;
                seg.segment_id = 100 + i;
                seg.name = "Climb " + std::to_string(i);
                seg.distance = 1500 + 400 * i;
                seg.average_grade = 4.5f;
                seg.elapsed_time = 247 + 30 * i;
                seg.visible = true;
                // Loading order is the reverse of list order: Climb 0 gets index 3 and Climb 3
                // gets index 0, so the panel is seen with the two orders apart.
                seg.load_index = static_cast<std::size_t>(3 - i);
                s.document.segments.push_back(std::move(seg));
            }
            // The cached list stops here, since signed out there is no fetch whose progress could
            // be shown.
            if (mode == "cached") return std::pair{std::move(s), ui::Task<Message>::none()};
            s.strava.loading = true;
            s.strava.segment_total = 4;
            // Index 1 belongs to Climb 2, because 3 - 2 = 1. The number and the name must agree on
            // the segment being fetched, which is the third in the list.
            s.strava.segment_progress = std::pair{std::uint64_t{1}, std::string("Climb 2")};
            return std::pair{std::move(s), ui::Task<Message>::none()};
        }
        if (mode == "error") {
            s.strava.connection.kind = app::StravaConnectionKind::Error;
            s.strava.connection.error = "Token expired. Please reconnect Strava.";
            return std::pair{std::move(s), ui::Task<Message>::none()};
        }
        // The sign-in has to come before the month is loaded, since the request needs a connected
        // session.
        app::state::defaults::apply_saved_strava_tokens(
            s.strava,
            strava::TokenResponse{"host-access", "host-refresh", 4'000'000'000, strava::Athlete{42, "Ana", "Ruiz", {}, {}, {}}},
            std::chrono::system_clock::now());
        // Set after the tokens are applied, so that filling in the connection cannot overwrite it.
        s.strava.connection.signed_in_for_this_run_only = mode == "this-run";
        app::handlers::strava::activities::load_activities_for_month(s.strava);
        // The ride is requested after the month, so both loads are under way when the window
        // opens. No task is returned for them: the service works on its own and its answers come
        // in through the subscription.
        if (mode == "failed") app::handlers::strava::activities::load_activity(s, 100);
        return std::pair{std::move(s), ui::Task<Message>::none()};
    };
    host.update = app::update_dispatch;
    // The segment modes draw that panel alone, with a fixed width and padding in place of the
    // column that normally holds it. The trailing space takes up the rest of the window.
    host.view = [mode](const app::AppState& s) {
        if (mode == "segments" || mode == "cached") {
            auto panel = ui::container(app::views::strava_segments_panel(s));
            panel.width(320.0f).padding(ui::Padding(12));
            return ui::row({ui::Element(std::move(panel)), ui::horizontal_space()});
        }
        return ui::row({app::views::left_sidebar(s), ui::horizontal_space()});
    };
    // Without this the service's answers would never reach the update function and the month would
    // stay loading.
    host.subscription = app::subscriptions::build_subscriptions;
    host.title = [](const app::AppState&) { return std::string("Strava panel"); };
    host.theme = app::app_theme;
    ui::AppSettings settings;
    settings.title = "Strava panel";
    settings.window_size = {900, 700};
    // Blocks until the window closes. A failure to run is printed and gives exit code 1.
    auto status = ui::run(std::move(host), settings);
    if (!status) {
        std::fprintf(stderr, "%s\n", status.error().message.c_str());
        return 1;
    }
    return 0;
}
