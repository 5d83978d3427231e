/*
 * Builds clips and telemetry tracks for the panel tests and unpacks the messages a simulated click
 * sends. A message is a variant of wrappers, each holding a variant of kinds, so sent peels both
 * layers and the two shorter templates fix the wrapper for their family.
 */
#pragma once
// Fixtures for the sidebar tests: a state with clips and tracks, and message unpacking.
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "ui/testing/harness.h"

namespace corvanta::app::views::testing {

inline timeline::Clip clip(ClipId id, std::string name, double start, double duration) {
    timeline::Clip c;
    c.id = id;
    c.filename = std::move(name);
    c.timeline_start = start;
    c.duration = duration;
    return c;
}

inline telemetry::TelemetryTrackEntry file_track(std::string name, std::size_t points = 10) {
    telemetry::TelemetryTrack track;
    // The points are default-constructed; only their number matters to callers.
    track.points.mut().resize(points);
    auto e = telemetry::TelemetryTrackEntry::create(
        std::move(track), telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{"a.gpx", "gpx"}});
    e.name = std::move(name);
    return e;
}

// The single family message of the given kind among what a click sent, if any.
template <class Family, class Variant, class Wrapper>
std::optional<Variant> sent(const std::vector<Message>& messages) {
    // Other wrappers and kinds are skipped and the first match wins, so a duplicate message goes
    // unnoticed here.
    for (const auto& m : messages)
        if (const auto* w = get_if<Wrapper>(&m))
            if (const auto* v = get_if<Variant>(&w->message)) return *v;
    return std::nullopt;
}

template <class Variant>
std::optional<Variant> sidebar_sent(const std::vector<Message>& m) {
    return sent<SidebarMessage, Variant, Message::Sidebar>(m);
}
template <class Variant>
std::optional<Variant> track_sent(const std::vector<Message>& m) {
    return sent<TrackMessage, Variant, Message::Track>(m);
}

inline void expect_colour(ui::Color actual, ui::Color expected, float tolerance = 1e-5f) {
    // EXPECT_NEAR does not stop the test, so one run reports each channel that differs.
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

}  // namespace corvanta::app::views::testing
