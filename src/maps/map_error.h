#pragma once
// Failures of the raster map-tile service and of its configuration. The texts are made only when
// an error is shown or logged; the access token never appears in them.
#include <cstdint>
#include <string>
#include <variant>

namespace corvanta::maps {

struct MapConfigError {
    struct MissingEnvVar {
        std::string name;
    };
    struct InvalidConfig {
        std::string text;
    };
    std::variant<MissingEnvVar, InvalidConfig> value;

    [[nodiscard]] std::string display() const;
};

struct MapError {
    struct Configuration {
        MapConfigError error;
    };
    struct HttpRequest {
        std::string text;
    };  // the HTTP client's text
    struct RateLimited {};
    struct InvalidApiKey {};
    struct ServerError {
        std::uint16_t status = 0;
    };
    struct InvalidResponse {
        std::string text;
    };
    struct ServiceInit {
        std::string text;
    };
    std::variant<Configuration, HttpRequest, RateLimited, InvalidApiKey, ServerError, InvalidResponse, ServiceInit> value;

    [[nodiscard]] std::string display() const;
    // A failure that may not happen again: a time-out or a dropped connection, a body that is
    // not a whole image, a server that is overloaded or busy. A refused key, a missing tile or a
    // broken set-up stay as they are.
    [[nodiscard]] bool passing() const;
};

}  // namespace corvanta::maps
