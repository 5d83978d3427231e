// Any bytes as an image from outside, the first byte choosing what the caller allows (a map tile:
// PNG, JPEG or WebP; a matcap: PNG or JPEG; the composed map and the occlusion asset: PNG): a
// header and pixels of exactly its size, or an error; never a decoder of another format.
#include <cstdlib>
#include <span>

#include "core/images/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    using enum corvanta::images::ImageFormat;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    auto header = data[0] % 3 == 0   ? corvanta::images::read_image_header(bytes, {Png, Jpeg, Webp})
                  : data[0] % 3 == 1 ? corvanta::images::read_image_header(bytes, {Png, Jpeg})
                                     : corvanta::images::read_image_header(bytes, {Png});
    // The callers' own limits: no map tile is wider than 2048 pixels.
    if (!header || header->width > 2048 || header->height > 2048) return 0;
    auto pixels = corvanta::images::decode_rgba(bytes, *header);
    if (pixels && pixels->size() != std::size_t{header->width} * header->height * 4) std::abort();
    return 0;
}
