#pragma once
// The holographic heads-up display: builds a look's instances each frame and draws them in one
// instanced pass (analytic anti-aliasing, glow and a dark halo) into its own colour target, which
// the caller then composites.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "gpu/binding.h"
#include "gpu/resources.h"
#include "kelvo/instruments/font_atlas.h"
#include "kelvo/instruments/hud_geometry.h"

namespace kelvo::holographic {

class HolographicHud {
public:
    // Reads "fonts/FlightDisplay-Black.ttf" under the asset root; empty `characters` selects
    // printable ASCII, "°" and "·". Needs a current GL context.
    static tl::expected<std::unique_ptr<HolographicHud>, std::string> create(
        const std::filesystem::path& asset_root, corvanta::gpu::TextureFormat format = corvanta::gpu::TextureFormat::Rgba8,
        std::string characters = {});

    // `viewport`: target width and height in pixels; `canvas`: the design canvas.
    // `least_text_size`: the smallest digit height a text is drawn at, in canvas units (0: as laid out).
    // `file_pixel` as below: on a file whose least size is raised to 8 px over a smaller
    // proportion, the orange scale figures keep the 1.75 file pixels of rim they have at 1080 lines.
    // `pixels`: a corner of a pixel of the picture the target is laid over and that pixel's width,
    // in target pixels (width 0: unknown); the heart rate's small unit is laid on them.
    void draw_anime_instrument(std::array<float, 2> viewport, std::array<float, 2> canvas, const AnimeInstrumentFrame& frame,
                               float least_text_size = 0.0f, float file_pixel = 0.0f, std::array<float, 3> pixels = {});
    // `file_pixel`: a pixel of the file drawn for, in canvas units (0: unknown): the corridor's
    // orange scale figures keep a rim 1.75 of them wide, as at 1080 lines, on a file of any size.
    void draw_flight_corridor(std::array<float, 2> viewport, std::array<float, 2> canvas, const FlightCorridorFrame& frame,
                              float least_text_size = 0.0f, float file_pixel = 0.0f);
    // Draws given instances; the two looks above end here.
    void draw_geometry(std::array<float, 2> viewport, std::array<float, 2> canvas, const HudGeometry& geometry);

    // "holographic_color", rows top first.
    [[nodiscard]] const corvanta::gpu::Texture& color() const { return *color_; }
    [[nodiscard]] std::size_t instance_buffer_size() const { return instance_buffer_->size(); }
    [[nodiscard]] const instruments::FontAtlas& atlas() const { return atlas_; }
    [[nodiscard]] HudFont font() const { return {&atlas_.glyphs, atlas_.sdf_range_px}; }

private:
    HolographicHud() = default;
    void ensure_target(std::uint32_t w, std::uint32_t h);

    corvanta::gpu::TextureFormat format_ = corvanta::gpu::TextureFormat::Rgba8;
    instruments::FontAtlas atlas_;
    HudGeometry geometry_;
    std::optional<corvanta::gpu::Texture> color_;
    std::optional<corvanta::gpu::Framebuffer> framebuffer_;
    std::optional<corvanta::gpu::Buffer> uniform_;
    std::optional<corvanta::gpu::Buffer> instance_buffer_;
    std::optional<corvanta::gpu::Program> program_;
    std::optional<corvanta::gpu::VertexArray> vao_;
};

// The HUD's GLSL, vertex then fragment.
std::array<std::string, 2> holographic_shader_sources();

}  // namespace kelvo::holographic
