#include "kelvo/liquid_text/matcap.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <stb/stb_image.h>
#include <string>
#include <vector>

namespace kelvo::liquid_text {

using corvanta::fail;
using corvanta::Result;
namespace gpu = corvanta::gpu;

Result<gpu::Texture> load_matcap(const std::filesystem::path& path) {
    const std::string prefix = "open " + path.string() + ": ";
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(prefix + "cannot read the file");
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return fail(prefix + "the file is empty");
    const int len = static_cast<int>(std::min<std::size_t>(bytes.size(), 0x7FFFFFFF));
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &n))
        return fail(prefix + (stbi_failure_reason() ? stbi_failure_reason() : "not an image"));
    // The header decides whether decoding may allocate this much.
    if (w <= 0 || h <= 0 || static_cast<std::uint32_t>(w) > kMatcapMaxSide || static_cast<std::uint32_t>(h) > kMatcapMaxSide ||
        static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * 4 > kMatcapMaxDecodedBytes)
        return fail(prefix + "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is too large");
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> px(stbi_load_from_memory(bytes.data(), len, &w, &h, &n, 4),
                                                            &stbi_image_free);
    if (!px) return fail(prefix + (stbi_failure_reason() ? stbi_failure_reason() : "decode error"));
    auto tex = gpu::Texture::create_2d(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                                       gpu::TextureFormat::Rgba8Srgb, "liquid_text::extruded_glyphs::matcap");
    if (!tex) return tl::unexpected(tex.error());
    const std::span<const std::uint8_t> pixels(px.get(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (auto s = tex->upload(pixels); !s) return tl::unexpected(s.error());
    return tex;
}

}  // namespace kelvo::liquid_text
