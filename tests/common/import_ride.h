#pragma once
// Imports a ride as File > Import Telemetry... does once the dialog answers: the picked path goes
// through the update, the file is parsed on the program's own task, and the parsed ride comes back
// through the update; over a ride the user brought, the Replace Ride question it asks is answered
// with Replace.
#include <optional>
#include <utility>

#include "app/message/message.h"
#include "common/finish_tasks.h"

namespace corvanta::testing {

inline void import_ride(app::AppState& s, std::optional<app::Path> path) {
    (void)finish_tasks(s, app::update_dispatch(s, app::Message{app::Message::TelemetryFileSelected{std::move(path)}}));
    // Without a question the answer does nothing.
    (void)finish_tasks(s, app::update_dispatch(s, app::Message{app::Message::Strava{app::StravaMessage::ReplaceRide{}}}));
}

}  // namespace corvanta::testing
