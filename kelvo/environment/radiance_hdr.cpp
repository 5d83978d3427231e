// Our own Radiance RGBE reader: every record it reads moves it forward (a run count of 0 or one
// past the scanline is an error, never a loop), the output is allocated once from the checked
// header, and data that ends early is an error rather than a picture of zeros.
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "kelvo/environment/environment_map.h"

namespace kelvo::environment {
namespace {

using Bytes = std::span<const std::uint8_t>;

tl::expected<HdrImage, HdrDecodeError> fail(std::string message) { return tl::unexpected(HdrDecodeError{std::move(message)}); }

// The next line without its '\n'; false at the end of the data.
bool next_line(std::string_view text, std::size_t& at, std::string_view& line) {
    if (at >= text.size()) return false;
    const auto eol = text.find('\n', at);
    if (eol == std::string_view::npos) return false;
    line = text.substr(at, eol - at);
    at = eol + 1;
    return true;
}

// "-Y <height> +X <width>", the only orientation the environment maps use.
bool parse_resolution(std::string_view line, std::uint64_t& w, std::uint64_t& h) {
    const auto number = [&](std::string_view prefix, std::uint64_t& out) {
        if (!line.starts_with(prefix)) return false;
        line.remove_prefix(prefix.size());
        std::size_t n = 0;
        out = 0;
        while (n < line.size() && n < 9 && line[n] >= '0' && line[n] <= '9')
            out = out * 10 + static_cast<unsigned>(line[n++] - '0');
        if (n == 0) return false;
        line.remove_prefix(n);
        return true;
    };
    return number("-Y ", h) && number(" +X ", w) && (line.empty() || line == "\r");
}

// The fewest bytes w x h pixels can take: a run-length scanline (widths 8 to 32767) is a 4-byte
// header and, for each of its 4 channels, at least one 2-byte run per 127 pixels; a flat one is 4
// bytes a pixel.
std::uint64_t min_pixel_bytes(std::uint64_t w, std::uint64_t h) {
    const std::uint64_t per_line = (w >= 8 && w < 32768) ? 4 + 8 * ((w + 126) / 127) : 4 * w;
    return per_line * h;
}

void rgbe_to_float(const std::uint8_t* rgbe, float* out) {
    if (rgbe[3] == 0) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    const float f = std::ldexp(1.0f, static_cast<int>(rgbe[3]) - (128 + 8));
    for (int c = 0; c < 3; ++c) out[c] = static_cast<float>(rgbe[c]) * f;
}

// One run-length scanline of w pixels (after its 4-byte start) into line, 4 bytes a pixel.
bool read_rle_line(Bytes data, std::size_t& at, std::size_t w, std::uint8_t* line) {
    for (std::size_t c = 0; c < 4; ++c) {
        for (std::size_t x = 0; x < w;) {
            if (at >= data.size()) return false;
            std::size_t count = data[at++];
            if (count > 128) {
                count -= 128;
                if (count > w - x || at >= data.size()) return false;
                const std::uint8_t v = data[at++];
                for (std::size_t k = 0; k < count; ++k) line[(x + k) * 4 + c] = v;
            } else {
                if (count == 0 || count > w - x || data.size() - at < count) return false;
                for (std::size_t k = 0; k < count; ++k) line[(x + k) * 4 + c] = data[at + k];
                at += count;
            }
            x += count;
        }
    }
    return true;
}

}  // namespace

tl::expected<HdrImage, HdrDecodeError> decode_hdr(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!text.starts_with("#?RADIANCE\n") && !text.starts_with("#?RGBE\n")) return fail("not a Radiance HDR image");
    std::size_t at = 0;
    std::string_view line;
    next_line(text, at, line);
    bool blank = false;
    while (next_line(text, at, line)) {
        if (line.empty()) {
            blank = true;
            break;
        }
        if (line.starts_with("FORMAT=") && line != "FORMAT=32-bit_rle_rgbe") return fail("unsupported pixel format");
    }
    if (!blank) return fail("the header does not end");
    std::uint64_t w = 0, h = 0;
    if (!next_line(text, at, line) || !parse_resolution(line, w, h)) return fail("unsupported or missing resolution line");
    if (w == 0 || h == 0) return fail("image of " + std::to_string(w) + " x " + std::to_string(h) + " has no pixels");
    // The header alone decides whether decoding may allocate this much.
    if (w * h * 12 > kMaxHdrDecodedBytes)
        return fail("image of " + std::to_string(w) + " x " + std::to_string(h) + " exceeds the 512 MiB decode limit");
    const std::uint64_t have = bytes.size() - at;
    if (const auto need = min_pixel_bytes(w, h); have < need)
        return fail("pixel data of " + std::to_string(have) + " bytes is too short for " + std::to_string(w) + " x " +
                    std::to_string(h) + " (at least " + std::to_string(need) + " bytes)");

    const auto width = static_cast<std::size_t>(w), height = static_cast<std::size_t>(h);
    HdrImage img{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), {}};
    // Sized once and filled in place: the only copy of the picture.
    img.rgb.resize(width * height * 3);
    std::vector<std::uint8_t> rgbe(width * 4);
    const auto cut_short = [&](std::size_t y) {
        return fail("pixel data ends in scanline " + std::to_string(y + 1) + " of " + std::to_string(height));
    };
    bool flat = width < 8 || width >= 32768;
    for (std::size_t y = 0; y < height; ++y) {
        if (!flat) {
            if (bytes.size() - at < 4) return cut_short(y);
            const std::uint8_t* s = bytes.data() + at;
            if (s[0] == 2 && s[1] == 2 && (s[2] & 0x80) == 0) {
                if ((static_cast<std::size_t>(s[2]) << 8 | s[3]) != width)
                    return fail("scanline " + std::to_string(y + 1) + " has the wrong width");
                at += 4;
                if (!read_rle_line(bytes, at, width, rgbe.data()))
                    return fail("run-length data of scanline " + std::to_string(y + 1) + " is damaged");
            } else {
                flat = true;  // an old-style file: the rest is 4 bytes a pixel
            }
        }
        if (flat) {
            if (bytes.size() - at < width * 4) return cut_short(y);
            std::memcpy(rgbe.data(), bytes.data() + at, width * 4);
            at += width * 4;
        }
        float* out = img.rgb.data() + y * width * 3;
        for (std::size_t x = 0; x < width; ++x) rgbe_to_float(rgbe.data() + x * 4, out + x * 3);
    }
    return img;
}

}  // namespace kelvo::environment
