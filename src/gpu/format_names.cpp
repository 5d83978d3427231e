/*
 * Two switches translate a Format, one into its spelling and one into its GL storage; neither
 * keeps state. A new enumerator needs a case in both, or it is called "Unknown" and reports no
 * storage.
 */
#include "gpu/format_names.h"

namespace corvanta::gpu {

// The views point at string literals, so they stay valid for the whole run and need no copy.
std::string_view format_name(Format format) {
    switch (format) {
        case Format::R8Unorm: return "R8Unorm";
        case Format::R8Uint: return "R8Uint";
        case Format::Rg8Unorm: return "Rg8Unorm";
        case Format::R16Float: return "R16Float";
        case Format::Rg16Float: return "Rg16Float";
        case Format::Rgba8Unorm: return "Rgba8Unorm";
        case Format::Rgba8UnormSrgb: return "Rgba8UnormSrgb";
        case Format::Bgra8Unorm: return "Bgra8Unorm";
        case Format::Bgra8UnormSrgb: return "Bgra8UnormSrgb";
        case Format::Rgba16Float: return "Rgba16Float";
        case Format::Rgba32Float: return "Rgba32Float";
        case Format::Depth32Float: return "Depth32Float";
        case Format::Depth24PlusStencil8: return "Depth24PlusStencil8";
        case Format::Depth32FloatStencil8: return "Depth32FloatStencil8";
    }
    // Reached only by a value without a case, such as a number cast to Format.
    return "Unknown";
}

std::optional<TextureFormat> texture_format(Format format) {
    switch (format) {
        case Format::R8Unorm: return TextureFormat::R8;
        case Format::R8Uint: return TextureFormat::R8UI;
        case Format::Rg8Unorm: return TextureFormat::Rg8;
        case Format::R16Float: return TextureFormat::R16F;
        case Format::Rg16Float: return TextureFormat::Rg16F;
        case Format::Rgba8Unorm: return TextureFormat::Rgba8;
        case Format::Rgba8UnormSrgb: return TextureFormat::Rgba8Srgb;
        case Format::Rgba16Float: return TextureFormat::Rgba16F;
        case Format::Rgba32Float: return TextureFormat::Rgba32F;
        case Format::Depth32Float: return TextureFormat::Depth32F;
        case Format::Depth24PlusStencil8: return TextureFormat::Depth24Stencil8;
        case Format::Depth32FloatStencil8: return TextureFormat::Depth32FStencil8;
        // Listed although the end of the function gives the same answer: with every enumerator
        // named, a compiler's unhandled-case warning points only at a format that was forgotten.
        case Format::Bgra8Unorm:
        case Format::Bgra8UnormSrgb: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace corvanta::gpu
