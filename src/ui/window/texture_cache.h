#pragma once
// GL textures for images (shared by image id), rasterised SVG icons (by id, size and tint) and
// canvas frames (by widget key). Textures not drawn for a while are released.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "ui/geometry.h"
#include "ui/image.h"
#include "ui/svg_raster.h"

namespace corvanta::ui::window {

struct Texture {
    unsigned id = 0;
    int width = 0, height = 0;
    std::uint64_t last_used = 0;
};

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Straight-alpha RGBA textures.
    const Texture* image(const ImageData& data);
    const Texture* svg(const SvgData& data, int width, int height, std::optional<Color> tint);
    // Premultiplied BGRA (Cairo ARGB32) pixels, replaced whenever given.
    const Texture* canvas(const std::string& key, const std::uint8_t* pixels, int width, int height, int stride);
    const Texture* canvas(const std::string& key);

    // Releases textures unused for `keep_frames` frames.
    void end_frame(std::uint64_t keep_frames = 600);
    std::uint64_t frame() const { return frame_; }
    std::size_t uploads() const { return uploads_; }

private:
    std::uint64_t frame_ = 0;
    std::size_t uploads_ = 0;
    std::map<std::uint64_t, Texture> images_;
    std::map<std::tuple<std::uint64_t, int, int, std::uint32_t>, Texture> svgs_;
    std::map<std::string, Texture> canvases_;
    SvgRasterCache rasters_;
};

using corvanta::ui::rasterize_svg;  // the window layer's older name

}  // namespace corvanta::ui::window
