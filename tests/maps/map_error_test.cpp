/*
 * Compares the text of each listed map error with the exact words expected.
 */
#include "maps/map_error.h"

#include <gtest/gtest.h>

namespace corvanta::maps {
namespace {

TEST(MapError, Texts) {
    using E = MapError;
    using C = MapConfigError;
    // A configuration error nests a second error, and its text is the outer prefix followed by the
    // inner text: "Configuration error: " and then "Missing environment variable: MAPBOX_TOKEN".
    // The other kinds put their own value, if they have one, after a fixed phrase.
    const std::pair<MapError, std::string> cases[] = {
        {E{E::Configuration{C{C::MissingEnvVar{"MAPBOX_TOKEN"}}}},
         "Configuration error: Missing environment variable: MAPBOX_TOKEN"},
        {E{E::Configuration{C{C::InvalidConfig{"bad style"}}}}, "Configuration error: Invalid configuration: bad style"},
        {E{E::HttpRequest{"timed out"}}, "HTTP request failed: timed out"},
        {E{E::RateLimited{}}, "Rate limited - too many requests"},
        {E{E::InvalidApiKey{}}, "Invalid API key"},
        {E{E::ServerError{503}}, "Server error: 503"},
        {E{E::InvalidResponse{""}}, "Invalid response: "},  // an empty text keeps the trailing space
        {E{E::ServiceInit{"no thread"}}, "Service initialization failed: no thread"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.display(), text);
}

}  // namespace
}  // namespace corvanta::maps
