#include "maps/tile_errors.h"

#include <gtest/gtest.h>

namespace corvanta::maps {
namespace {

TEST(TileErrors, Texts) {
    using E = TileServiceError;
    const std::pair<TileServiceError, std::string> cases[] = {
        {E{E::Config{TileConfigError{TileConfigError::MissingEnvVar{"MAPBOX_TOKEN"}}}},
         "Configuration error: Missing environment variable: MAPBOX_TOKEN"},
        {E{E::Config{TileConfigError{TileConfigError::Invalid{"bad style"}}}},
         "Configuration error: Invalid configuration: bad style"},
        {E{E::Http{"timed out"}}, "HTTP request failed: timed out"},
        {E{E::RateLimited{}}, "Rate limited - too many requests"},
        {E{E::InvalidApiKey{}}, "Invalid API key"},
        {E{E::Server{503}}, "Server error: 503"},
        {E{E::InvalidResponse{""}}, "Invalid response: "},  // an empty text keeps the trailing space
        {E{E::ServiceInit{"no thread"}}, "Service initialization failed: no thread"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.display(), text);
}

}  // namespace
}  // namespace corvanta::maps
