#pragma once
// Shared helpers of the project record tests.
#include <string>
#include <string_view>

#include "core/json/json.h"
#include "project/telemetry_records.h"
#include "telemetry/track.h"

namespace corvanta::project::testing {

// "ok", or the read error's text with its position.
template <typename T>
std::string read_error(std::string_view text) {
    auto r = json::read_document<T>(text);
    return r ? std::string("ok") : r.error().to_string();
}

// "ok", or the bare message.
template <typename T>
std::string read_message(std::string_view text) {
    auto r = json::read_document<T>(text);
    return r ? std::string("ok") : r.error().message;
}

template <typename T>
std::string write_text(const T& v) {
    auto r = json::write_document(v);
    return r ? *r : "error: " + r.error().message;
}

// Pretty text of a compact JSON value, to state expected documents briefly.
inline std::string pretty(std::string_view compact) {
    auto v = json::parse(compact);
    return v ? json::to_text(*v) : "bad fixture";
}

// Stored points as a recording holds them (in time order, the motion pass done).
inline telemetry::PointBuffer stored_points(const std::vector<StoredTelemetryPoint>& stored) {
    std::vector<telemetry::TelemetryPoint> points;
    for (const auto& s : stored) points.push_back(s.to_point());
    return telemetry::TelemetryTrack::from_points(std::move(points)).points;
}

}  // namespace corvanta::project::testing
