#pragma once
// SVG icons as pixels: the renderer call, and a cache keyed by (hash of the text, pixel size,
// tint) so views that rebuild the same icons every pass rasterise each of them once.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ui/geometry.h"
#include "ui/image.h"

namespace corvanta::ui {

// Straight-alpha RGBA of the SVG text at width x height (tinted when asked); transparent when
// the text does not parse.
std::vector<std::uint8_t> rasterize_svg(const std::string& svg_text, int width, int height, std::optional<Color> tint);

// 0 for no tint, else the tint's 8-bit red, green and blue with a flag bit.
std::uint32_t pack_tint(std::optional<Color> tint);

class SvgRasterCache {
public:
    // The pixels of `svg` at that size and tint: rasterised on the first call, then reused.
    const std::vector<std::uint8_t>& get(const SvgData& svg, int width, int height, std::optional<Color> tint);
    // Drops entries not asked for during the last `keep_frames` frames, then starts a frame.
    void end_frame(std::uint64_t keep_frames = 600);

    std::size_t rasterizations() const { return rasterizations_; }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::vector<std::uint8_t> rgba;
        std::uint64_t last_used = 0;
    };
    std::map<std::tuple<std::uint64_t, int, int, std::uint32_t>, Entry> entries_;
    std::uint64_t frame_ = 0;
    std::size_t rasterizations_ = 0;
};

}  // namespace corvanta::ui
