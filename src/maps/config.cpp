/*
 * Reads the map token and tile host from the environment on each call, checks them, and bundles a
 * configuration with a tile cache and an HTTP client for use as one service.
 */
#include "maps/config.h"

#include <cstdlib>

#include "core/log.h"
#include "http/clients.h"
#include "http/http_client.h"

namespace corvanta::maps::config {
namespace {
constexpr std::string_view k_target = "corvanta::maps::config";
}

tl::expected<MapboxConfig, MapConfigError> mapbox_config() {
    const char* token = std::getenv(kAccessTokenVariable);
    if (!token || !*token) return tl::unexpected(MapConfigError{MapConfigError::MissingEnvVar{kAccessTokenVariable}});
    MapboxConfig c;
    c.access_token = token;
    const char* host = std::getenv(kApiHostVariable);
    // Unset and empty both select the default. Trailing slashes are then stripped, so "host//"
    // becomes "host", and the address check adds exactly one back.
    c.api_host = host && *host ? host : kDefaultApiHost;
    while (!c.api_host.empty() && c.api_host.back() == '/') c.api_host.pop_back();
    // The token travels in the query of every tile address: never to a plain-http host elsewhere.
    if (auto allowed = http::check_address(c.api_host + "/"); !allowed)
        return tl::unexpected(
            MapConfigError{MapConfigError::InvalidConfig{std::string(kApiHostVariable) + ": " + allowed.error().message}});
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    if (c.access_token.rfind(kPublicTokenPrefix, 0) != 0)
        log::warn(k_target, "{} does not start with '{}': a public access token is expected", kAccessTokenVariable,
                  kPublicTokenPrefix);
    return c;
}

}  // namespace corvanta::maps::config

namespace corvanta::maps {

// Takes the configuration as given, without checking it again. The client is borrowed: the service
// holds only a pointer to it.
tl::expected<MapboxService, MapError> MapboxService::create(MapboxConfig config) {
    MapboxService s;
    s.config = std::move(config);
    s.cache = project::TileCache::create();
    s.client = &http::mapbox_http_client();
    return s;
}

}  // namespace corvanta::maps
