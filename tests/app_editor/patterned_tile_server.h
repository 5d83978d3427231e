#pragma once
// A tile server on loopback whose tiles are a pattern of the world's pixels: 16-pixel squares of
// three greys picked by a hash of the square and the zoom. A map placed a pixel or two off, or
// drawn from another zoom, differs from the right one in most of its squares, and no shift lines
// the pattern up with itself again.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "common/loopback_server.h"
#include "maps/raster_compose.h"

namespace corvanta::app::editor_testing {

class PatternedTileServer {
public:
    PatternedTileServer() {
        server.respond([](const test::LoopbackServer::Seen& seen) { return answer(seen.path); });
        ::setenv("MAPBOX_API_KEY", "pk.loopback-test", 1);
        ::setenv("MAPBOX_API_HOST", server.base().c_str(), 1);
    }
    ~PatternedTileServer() {
        ::unsetenv("MAPBOX_API_KEY");
        ::unsetenv("MAPBOX_API_HOST");
    }
    PatternedTileServer(const PatternedTileServer&) = delete;
    PatternedTileServer& operator=(const PatternedTileServer&) = delete;

    // The grey of the world pixel (x, y) at zoom z.
    static std::uint8_t grey_at(unsigned z, std::uint64_t x, std::uint64_t y) {
        std::uint64_t h = (x >> 4) * 0x9E3779B97F4A7C15ull ^ (y >> 4) * 0xC2B2AE3D27D4EB4Full ^ z * 0x165667B19E3779F9ull;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        static constexpr std::uint8_t kGreys[] = {50, 120, 190};
        return kGreys[h % 3];
    }

    test::LoopbackServer server;

private:
    // "/styles/v1/<owner>/<style>/tiles/512/<z>/<x>/<y>..."
    static test::LoopbackServer::Reply answer(const std::string& path) {
        const auto at = path.find("/tiles/512/");
        unsigned z = 0, x = 0, y = 0;
        if (at == std::string::npos || std::sscanf(path.c_str() + at + 11, "%u/%u/%u", &z, &x, &y) != 3)
            return {404, "Not Found", {}, "text/plain"};
        std::vector<std::uint8_t> rgba(512 * 512 * 4, 255);
        for (std::uint32_t j = 0; j < 512; ++j)
            for (std::uint32_t i = 0; i < 512; ++i) {
                std::uint8_t* p = &rgba[(std::size_t(j) * 512 + i) * 4];
                p[0] = p[1] = p[2] = grey_at(z, std::uint64_t(x) * 512 + i, std::uint64_t(y) * 512 + j);
            }
        auto png = maps::encode_rgba_png(rgba.data(), 512, 512);
        if (!png) return {500, "Internal Server Error", {}, "text/plain"};
        return {200, std::move(*png), {}, "image/png"};
    }
};

}  // namespace corvanta::app::editor_testing
