#include "strava/analytics.h"

#include <string>

namespace corvanta::strava::analytics {

bool classify_network_error(std::string_view message) {
    std::string m(message);
    for (char& c : m)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (std::string_view needle : {"timeout", "connection refused", "connection reset", "dns", "no route to host",
                                    "network is unreachable", "unable to resolve"})
        if (m.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace corvanta::strava::analytics
