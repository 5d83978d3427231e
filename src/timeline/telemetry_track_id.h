#pragma once
// Identity of a telemetry track (a UUID), as far as the timeline needs it: a clip refers to the
// track its sync time was matched against. Parsing and text forms belong to the telemetry code.
#include <array>
#include <cstdint>

namespace corvanta::timeline {

struct TelemetryTrackId {
    std::array<std::uint8_t, 16> bytes{};

    friend bool operator==(const TelemetryTrackId&, const TelemetryTrackId&) = default;
};

}  // namespace corvanta::timeline
