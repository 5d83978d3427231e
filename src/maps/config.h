#pragma once
// The map-tile access token and the tile host, both settings (environment, usually from `.env`).
// The token has no default: without it no tile is fetched.
#include <string>
#include <tl/expected.hpp>

#include "maps/map_error.h"
#include "project/autosave.h"

namespace corvanta::http {
class Client;
}

namespace corvanta::maps::config {

inline constexpr const char* kAccessTokenVariable = "MAPBOX_API_KEY";
inline constexpr const char* kApiHostVariable = "MAPBOX_API_HOST";
inline constexpr const char* kDefaultApiHost = "https://api.mapbox.com";
inline constexpr const char* kPublicTokenPrefix = "pk.";

struct MapboxConfig {
    std::string access_token;  // never logged
    std::string api_host;      // without a trailing "/"
};

// Reads the settings. A token that is not a public one is still used, after a WARN that does not
// show it; a host that is neither https nor loopback http is refused.
[[nodiscard]] tl::expected<MapboxConfig, MapConfigError> mapbox_config();

}  // namespace corvanta::maps::config

namespace corvanta::maps {

using config::MapboxConfig;

// The export's check of the tile configuration before it starts its own tile service.
struct MapboxService {
    MapboxConfig config;
    project::TileCache cache;
    const http::Client* client = nullptr;

    [[nodiscard]] static tl::expected<MapboxService, MapError> create(MapboxConfig config);
};

}  // namespace corvanta::maps
