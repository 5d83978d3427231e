#pragma once
// Texture formats under the names effect descriptions and their error texts use ("Rgba16Float"),
// with the GL texture format that stores each. The BGRA formats exist only as names: GL has no
// BGRA internal format, BGRA is an upload order.
#include <cstdint>
#include <optional>
#include <string_view>

#include "gpu/resources.h"

namespace corvanta::gpu {

enum class Format : std::uint8_t {
    R8Unorm,
    R8Uint,
    Rg8Unorm,
    R16Float,
    Rg16Float,
    Rgba8Unorm,
    Rgba8UnormSrgb,
    Bgra8Unorm,
    Bgra8UnormSrgb,
    Rgba16Float,
    Rgba32Float,
    Depth32Float,
    Depth24PlusStencil8,
    Depth32FloatStencil8,
};

[[nodiscard]] std::string_view format_name(Format format);
// The GL storage of a format; none for the BGRA names.
[[nodiscard]] std::optional<TextureFormat> texture_format(Format format);

}  // namespace corvanta::gpu
