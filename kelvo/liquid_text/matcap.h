#pragma once
// Matcap images of the extruded readout (PNG or JPEG): decoded to sRGB RGBA8 textures after a size
// check of the header.
#include <cstdint>
#include <filesystem>

#include "core/result.h"
#include "gpu/resources.h"

namespace kelvo::liquid_text {

inline constexpr std::uint32_t kMatcapMaxSide = 16384;
inline constexpr std::uint64_t kMatcapMaxDecodedBytes = 256ull << 20;
inline constexpr std::uint64_t kMatcapMaxFileBytes = 64ull << 20;

// Errors read "open <path>: <cause>".
corvanta::Result<corvanta::gpu::Texture> load_matcap(const std::filesystem::path& path);

}  // namespace kelvo::liquid_text
