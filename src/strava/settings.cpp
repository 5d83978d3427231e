#include "strava/settings.h"

#include <cstdlib>

namespace corvanta::strava::settings {
namespace {

std::optional<std::string> variable(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    std::string s(v);
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

std::string api_root() { return variable(kApiRootVariable).value_or("https://www.strava.com/api/v3"); }
std::string authorize_page() { return variable(kAuthorizeVariable).value_or("https://www.strava.com/oauth/authorize"); }
std::optional<std::string> client_id() { return variable(kClientIdVariable); }
std::optional<std::string> broker_base() { return variable(kBrokerVariable); }

}  // namespace corvanta::strava::settings
