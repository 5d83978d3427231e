#pragma once
// The routes of the riders compared on the map, looked up for the rows that list them.
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "compositor/canvas/canvas_records.h"
#include "compositor/layout/route_profile.h"
#include "telemetry/track_id.h"

namespace corvanta::compositor::overlay {

// The route of a compared rider, and its length for the rider's place on it.
struct RiderRoute {
    std::shared_ptr<const profiles::RouteProfile> route;
    double total_distance_m = 0.0;
};

using RiderRoutes = std::map<telemetry::RiderId, RiderRoute>;

struct ListedRoute {
    const AthleteRow* row = nullptr;
    const RiderRoute* route = nullptr;
};

// The listed riders that have a route, in the rows' order; a rider without one is not drawn.
[[nodiscard]] std::vector<ListedRoute> listed_rider_routes(std::span<const AthleteRow> rows, const RiderRoutes& routes);

}  // namespace corvanta::compositor::overlay
