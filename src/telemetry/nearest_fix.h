#pragma once
// The fix of a track nearest to a map position, for many positions asked of one track (every clip
// of a timeline against the ride). Built once, it answers each question from a few blocks of fixes
// instead of the haversine of every fix, with the answer TelemetryTrack::nearest_point_index gives.
#include <cstdint>
#include <optional>
#include <vector>

#include "telemetry/track.h"

namespace corvanta::telemetry {

class NearestFixFinder {
public:
    // Keeps a reference to the track: it must outlive the finder and stay unchanged.
    explicit NearestFixFinder(const TelemetryTrack& track);

    [[nodiscard]] std::optional<NearestPoint> nearest(double latitude, double longitude) const;

private:
    struct Unit {
        double x, y, z;
    };
    // Consecutive fixes (a stretch of the ride) and a ball holding them.
    struct Block {
        Unit centre;
        double radius;
        std::uint32_t begin, end;  // into units_
    };
    const TelemetryTrack& track_;
    std::vector<Unit> units_;           // each fix on the unit sphere
    std::vector<std::uint32_t> index_;  // the point each unit stands for
    std::vector<Block> blocks_;
    bool scan_only_ = false;  // a fix off the sphere (not finite): the plain scan decides
};

}  // namespace corvanta::telemetry
