#pragma once
// Failures of the raster map-tile service and of its configuration. The texts are made only when
// an error is shown or logged; the access key never appears in them.
#include <cstdint>
#include <string>
#include <variant>

namespace corvanta::maps {

struct TileConfigError {
    struct MissingEnvVar { std::string name; };
    struct Invalid { std::string text; };
    std::variant<MissingEnvVar, Invalid> value;

    [[nodiscard]] std::string display() const;
};

struct TileServiceError {
    struct Config { TileConfigError error; };
    struct Http { std::string text; };  // the HTTP client's text
    struct RateLimited {};
    struct InvalidApiKey {};
    struct Server { std::uint16_t status = 0; };
    struct InvalidResponse { std::string text; };
    struct ServiceInit { std::string text; };
    std::variant<Config, Http, RateLimited, InvalidApiKey, Server, InvalidResponse, ServiceInit> value;

    [[nodiscard]] std::string display() const;
};

}  // namespace corvanta::maps
