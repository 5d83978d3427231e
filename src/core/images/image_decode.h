#pragma once
// Decoding images that come from outside (map tiles, asset files) only as the formats they may be:
// the format is told by the file's first bytes, never guessed by a decoder that tries them all
// (stb_image would take a few bytes of Radiance HDR and loop on them for good), and the size in
// the header is weighed by the caller before any pixel memory is taken.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"

namespace corvanta::images {

enum class ImageFormat : std::uint8_t { Png, Jpeg, Webp };

struct ImageHeader {
    ImageFormat format = ImageFormat::Png;
    std::uint32_t width = 0, height = 0;
};

// The format the bytes start with, when it is one of `allowed`, and the size its header states;
// an error naming the allowed formats otherwise ("not a PNG or JPEG image").
[[nodiscard]] Result<ImageHeader> read_image_header(std::span<const std::uint8_t> bytes,
                                                    std::initializer_list<ImageFormat> allowed);

// The pixels of an image whose header was read (and weighed) first: 8-bit RGBA, straight alpha,
// rows top to bottom, exactly width x height x 4 bytes. A PNG whose chunks run past its bytes is
// refused before the decoder sizes a buffer by them.
[[nodiscard]] Result<std::vector<std::uint8_t>> decode_rgba(std::span<const std::uint8_t> bytes, const ImageHeader& header);

}  // namespace corvanta::images
