/*
 * Turns an image file into a GPU texture in stages that each bound the next: the file size limits
 * the read, the header's dimensions limit the decode, and only decoded pixels reach the texture.
 * The first failing stage ends the load.
 */
#include "kelvo/liquid_text/matcap.h"

#include <span>
#include <string>

#include "core/images/image_decode.h"
#include "core/regular_file.h"

namespace kelvo::liquid_text {

using corvanta::fail;
using corvanta::Result;
namespace gpu = corvanta::gpu;

Result<gpu::Texture> load_matcap(const std::filesystem::path& path) {
    const std::string prefix = "open " + path.string() + ": ";
    // Only a regular file: a pipe in the asset folder would keep the reader waiting.
    auto read = corvanta::read_regular_file(path, kMatcapMaxFileBytes);
    if (!read) return fail(prefix + "cannot read the file (" + read.error().message + ")");
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(read->data()), read->size());
    if (bytes.empty()) return fail(prefix + "the file is empty");
    const auto header =
        corvanta::images::read_image_header(bytes, {corvanta::images::ImageFormat::Png, corvanta::images::ImageFormat::Jpeg});
    if (!header) return fail(prefix + header.error().message);
    // The side check alone is not enough: 16384 x 16384 passes it but would decode to 1 GiB, four
    // times the byte limit, while 8192 x 8192 needs exactly 256 MiB and is still accepted.
    const std::uint32_t w = header->width, h = header->height;
    // The header decides whether decoding may allocate this much.
    if (w > kMatcapMaxSide || h > kMatcapMaxSide || static_cast<std::uint64_t>(w) * h * 4 > kMatcapMaxDecodedBytes)
        return fail(prefix + "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is too large");
    const auto px = corvanta::images::decode_rgba(bytes, *header);
    if (!px) return fail(prefix + px.error().message);
    // With an sRGB format, sampling returns linear values, so a shader must not linearise them
    // again.
    auto tex = gpu::Texture::create_2d(w, h, gpu::TextureFormat::Rgba8Srgb, "liquid_text::extruded_glyphs::matcap");
    if (!tex) return tl::unexpected(tex.error());
    if (auto s = tex->upload(*px); !s) return tl::unexpected(s.error());
    return tex;
}

}  // namespace kelvo::liquid_text
