#pragma once
// The Strava panel driven as a user drives it, in the editor booted as the program boots it,
// against a loopback Strava.
#include "app/app.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "app_editor/menu_driving.h"
#include "common/app_state_access.h"
#include "common/editor_window.h"
#include "strava_app_fixture.h"
#include "telemetry/track_source.h"
#include "ui/testing/harness.h"
#include "ui/tree_query.h"

namespace corvanta::app::strava_testing {

using Driver = ui::testing::AppDriver<AppState, Message>;
using editor_testing::JourneyDriver;
using Source = telemetry::ProjectTelemetryTrackSource;

inline Message strava(StravaMessage m) { return Message{Message::Strava{std::move(m)}}; }

inline telemetry::TelemetryTrack small_track() {
    std::vector<telemetry::TelemetryPoint> points(30);
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].timestamp = telemetry::UtcTime(std::chrono::seconds(1'700'000'000 + static_cast<int>(i)));
        points[i].latitude = 45.0;
        points[i].longitude = 6.0 + static_cast<double>(i) * 0.0001;
    }
    return telemetry::TelemetryTrack::from_points(std::move(points));
}

// Clicks the only ride's row in the timeline, which opens the ride's inspector.
inline bool click_ride_row(JourneyDriver& d) {
    ui::Node* widget = d.find("timeline.widget");
    if (!widget) return false;
    const auto chain = ui::locate(d.runtime().tree(), widget->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    const auto& tc = d.state().editor.timeline_canvas;
    if (chain.empty() || tc.telemetry_tracks.size() != 1) return false;
    const auto& row = tc.telemetry_tracks[0];
    d.click({chain.back().rect.x + tc.x_of(row.offset + row.trim_start) + 30, chain.back().rect.y + tc.bands().T + 20});
    return true;
}

class StravaFlow : public StravaAppTest {
protected:
    // The program's window from `start` (the editor, unless the journey starts on the welcome
    // screen); its first message installs the menu bar. Drive it with a JourneyDriver.
    ui::Application<AppState, Message> application(AppState start, Screen screen = Screen::Editor) {
        auto app = corvanta::testing::editor_application();
        auto shared = std::make_shared<AppState>(std::move(start));
        app.boot = [shared, screen] {
            AppState s = std::move(*shared);
            editor_testing::as_at_a_real_start(s);
            s.screen = screen;
            ::corvanta::testing::hide_legal_dialog(s);
            return std::pair{std::move(s), Task::done(Message::Noop{})};
        };
        return app;
    }
    // The rail's Strava tab, then the element shown as `what` in its panel.
    static bool click_in_strava_tab(Driver& d, std::string_view what) {
        if (!d.click("rail_Strava")) return false;
        return d.click(what);
    }
    // Runs the 50 ms poll until `done` holds (the service thread answers in real time).
    static bool poll_until(Driver& d, const std::function<bool(const AppState&)>& done) {
        for (int i = 0; i < 3000; ++i) {  // generous: a loaded machine answers slowly
            if (done(d.state())) return true;
            std::this_thread::sleep_for(10ms);
            d.advance(50ms, 50ms);
        }
        return done(d.state());
    }
};

}  // namespace corvanta::app::strava_testing
