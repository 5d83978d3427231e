/*
 * Renders map failures as text and sorts them into those worth another try and those that will
 * stay. Each error is a variant, and its text is picked by the alternative it holds.
 */
#include "maps/map_error.h"

namespace corvanta::maps {

std::string MapConfigError::display() const {
    struct Text {
        std::string operator()(const MissingEnvVar& e) const { return "Missing environment variable: " + e.name; }
        std::string operator()(const InvalidConfig& e) const { return "Invalid configuration: " + e.text; }
    };
    // The visitor needs an overload for each alternative, so adding one to the variant without a
    // text here does not compile.
    return std::visit(Text{}, value);
}

std::string MapError::display() const {
    struct Text {
        // The texts nest, for example "Configuration error: Missing environment variable:
        // MAPBOX_API_KEY".
        std::string operator()(const Configuration& e) const { return "Configuration error: " + e.error.display(); }
        std::string operator()(const HttpRequest& e) const { return "HTTP request failed: " + e.text; }
        std::string operator()(const RateLimited&) const { return "Rate limited - too many requests"; }
        std::string operator()(const InvalidApiKey&) const { return "Invalid API key"; }
        std::string operator()(const ServerError& e) const { return "Server error: " + std::to_string(e.status); }
        std::string operator()(const InvalidResponse& e) const { return "Invalid response: " + e.text; }
        std::string operator()(const ServiceInit& e) const { return "Service initialization failed: " + e.text; }
    };
    return std::visit(Text{}, value);
}

bool MapError::passing() const {
    if (std::holds_alternative<HttpRequest>(value) || std::holds_alternative<InvalidResponse>(value) ||
        std::holds_alternative<RateLimited>(value))
        return true;
    // The status decides: 503 counts as passing, 404 does not. Alternatives not named in this
    // function fall through to false.
    if (const auto* e = std::get_if<ServerError>(&value)) return e->status >= 500;
    return false;
}

}  // namespace corvanta::maps
