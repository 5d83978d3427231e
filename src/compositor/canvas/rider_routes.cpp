/*
 * Joins the listed rows to their routes by track id, keeping pointers into both inputs, which must
 * therefore outlive the returned list.
 */
#include "compositor/canvas/rider_routes.h"

namespace corvanta::compositor::overlay {

std::vector<ListedRoute> listed_rider_routes(std::span<const AthleteRow> rows, const RiderRoutes& routes) {
    std::vector<ListedRoute> out;
    for (const auto& row : rows)
        if (const auto it = routes.find(row.track_id); it != routes.end() && it->second.route)
            out.push_back({&row, &it->second});
    return out;
}

}  // namespace corvanta::compositor::overlay
