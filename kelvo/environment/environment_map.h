#pragma once
// Image-based lighting: a cube map whose level 0 holds the radiance and whose smaller levels hold it
// convolved with wider GGX lobes (roughness k / (levels - 1) at level k).
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"
#include "gpu/resources.h"

namespace kelvo::environment {

using Vec3 = std::array<float, 3>;

struct SkySettings {
    std::uint32_t resolution = 128;
    Vec3 top_color{0.55f, 0.65f, 0.8f};
    Vec3 bottom_color{0.35f, 0.32f, 0.28f};
    Vec3 sun_dir{0.0f, 1.0f, 0.0f};
    Vec3 sun_color{0.0f, 0.0f, 0.0f};  // the sun is off unless r + g + b > 0
    float angular_size = 0.05f;
};

struct EnvironmentMap {
    std::shared_ptr<const corvanta::gpu::Texture> texture;  // the cube with every level
    std::shared_ptr<const corvanta::gpu::Texture> view;     // cube view of all levels, for sampling
    std::shared_ptr<const corvanta::gpu::Sampler> sampler;  // linear, mip-linear, clamped
    std::uint32_t face_size = 0;
    std::uint32_t mip_count = 1;
};

struct HdrDecodeError {
    std::string message;
    std::string to_string() const { return "HDR decode failed: " + message; }
};

// Decoded images above this many bytes (W x H x 12) are refused from the header alone.
inline constexpr std::uint64_t kMaxHdrDecodedBytes = 512ull << 20;

std::uint32_t environment_mip_count(std::uint32_t face_size);
float level_roughness(std::uint32_t level, std::uint32_t mip_count);

// The direction texel (x, y) of a face of edge `size` looks along (faces +X, -X, +Y, -Y, +Z, -Z).
Vec3 face_direction(std::uint32_t face, float x, float y, std::uint32_t size);
// The sky's radiance in a direction, as the bake shader computes it.
Vec3 sky_radiance(const SkySettings& sky, Vec3 direction);

struct HdrImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<float> rgb;  // rows top to bottom
};
// A Radiance RGBE image ("-Y h +X w", flat or run-length scanlines); damaged or short data is
// an error.
tl::expected<HdrImage, HdrDecodeError> decode_hdr(std::span<const std::uint8_t> bytes);

// Both bake level 0 with a compute shader and prefilter the rest; they need a current GL 4.5 context.
corvanta::Result<EnvironmentMap> build_sky_environment(const SkySettings& sky);
tl::expected<EnvironmentMap, std::string> equirect_to_cubemap(std::span<const std::uint8_t> hdr_bytes, std::uint32_t face_size);

}  // namespace kelvo::environment
