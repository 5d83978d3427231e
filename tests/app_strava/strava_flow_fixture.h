#pragma once
// The Strava panel's messages through the editor's runtime against a loopback Strava.
#include "common/editor_window.h"
#include "strava_app_fixture.h"

#include "app/app.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "telemetry/track_source.h"
#include "ui/testing/harness.h"

namespace corvanta::app::strava_testing {

using Driver = ui::testing::AppDriver<AppState, Message>;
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

class StravaFlow : public StravaAppTest {
protected:
    ui::Application<AppState, Message> application(AppState start) {
        auto app = corvanta::testing::editor_application();
        auto shared = std::make_shared<AppState>(std::move(start));
        app.boot = [shared] {
            AppState s = std::move(*shared);
            s.screen = Screen::Editor;
            s.show_legal_dialog = false;
            s.tour_manager.mark_completed("editor");
            return std::pair{std::move(s), Task::none()};
        };
        return app;
    }
    // Runs the 50 ms poll until `done` holds (the service thread answers in real time).
    static bool poll_until(Driver& d, const std::function<bool(const AppState&)>& done) {
        for (int i = 0; i < 400; ++i) {
            if (done(d.state())) return true;
            std::this_thread::sleep_for(10ms);
            d.advance(50ms, 50ms);
        }
        return done(d.state());
    }
};

}  // namespace corvanta::app::strava_testing
