#pragma once
// A fingerprint of a track's whole content, so a profile built from it can be kept while the
// track is unchanged. Every field of every point and every track-level field goes in, doubles by
// their bits: a change to any one value always gives another print. The points' part is kept with
// a long track's buffer (telemetry/kept_point_facts.h), so printing it again costs next to nothing;
// safe on any thread.
#include <utility>
#include <vector>

#include "app/profiles/profile_memo.h"
#include "telemetry/track.h"

namespace corvanta::app::handlers {

[[nodiscard]] TrackPrint track_fingerprint(const corvanta::telemetry::TelemetryTrack& track);

// The prints of the tracks one refresh pass reads, each taken once; the tracks must not change
// while it lives.
class TrackPrints {
public:
    TrackPrint of(const corvanta::telemetry::TelemetryTrack& track) {
        for (const auto& [t, p] : taken_)
            if (t == &track) return p;
        return taken_.emplace_back(&track, track_fingerprint(track)).second;
    }

private:
    std::vector<std::pair<const corvanta::telemetry::TelemetryTrack*, TrackPrint>> taken_;
};

}  // namespace corvanta::app::handlers
