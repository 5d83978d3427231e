#include "core/images/image_decode.h"

#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <stb/stb_image.h>
#include <webp/decode.h>
#include <zlib.h>

namespace corvanta::images {
namespace {

std::optional<ImageFormat> sniff(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() >= sizeof kPng && std::memcmp(b.data(), kPng, sizeof kPng) == 0) return ImageFormat::Png;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageFormat::Jpeg;
    if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WEBP", 4) == 0)
        return ImageFormat::Webp;
    return std::nullopt;
}

std::uint32_t be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Every chunk of a PNG up to its end chunk lies within the bytes: stb grows its buffer by the
// length a chunk claims before reading it, so a few bytes could otherwise take a gigabyte.
bool png_chunks_fit(std::span<const std::uint8_t> b) {
    for (std::size_t at = 8; b.size() - at >= 12;) {
        const std::uint32_t length = be32(b.data() + at);
        if (length > b.size() - at - 12) return false;
        if (std::memcmp(b.data() + at + 4, "IEND", 4) == 0) return true;
        at += 12 + static_cast<std::size_t>(length);
    }
    return false;
}

// The bytes of a PNG's filtered rows as its header (the 13 bytes of IHDR) states them: each row of
// each pass (seven when interlaced) is a filter byte and its packed samples. None for a header the
// decoder refuses on its own.
std::optional<std::uint64_t> png_row_bytes(const std::uint8_t* ihdr) {
    const std::uint64_t w = be32(ihdr), h = be32(ihdr + 4);
    const unsigned depth = ihdr[8], colour = ihdr[9], interlace = ihdr[12];
    unsigned channels = 0;
    switch (colour) {
        case 0:
        case 3: channels = 1; break;
        case 2: channels = 3; break;
        case 4: channels = 2; break;
        case 6: channels = 4; break;
        default: return std::nullopt;
    }
    if (w == 0 || h == 0 || w > (1u << 24) || h > (1u << 24) || depth > 16 || interlace > 1) return std::nullopt;
    const auto pass = [&](std::uint64_t pw, std::uint64_t ph) {
        return pw == 0 ? 0 : ph * (1 + (pw * channels * depth + 7) / 8);
    };
    if (interlace == 0) return pass(w, h);
    static constexpr std::uint64_t x0[] = {0, 4, 0, 2, 0, 1, 0}, y0[] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr std::uint64_t dx[] = {8, 8, 4, 4, 2, 2, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
    std::uint64_t total = 0;
    for (int p = 0; p < 7; ++p)
        total += pass(w > x0[p] ? (w - x0[p] + dx[p] - 1) / dx[p] : 0, h > y0[p] ? (h - y0[p] + dy[p] - 1) / dy[p] : 0);
    return total;
}

enum class PngData { Fits, Outgrows, Broken };

// Whether a PNG's pixel data inflates to about what its rows take. stb grows its buffer for as long
// as the stream goes on, so a few hundred kilobytes that declare one pixel would take gigabytes;
// bytes past the rows are ignored by decoders, so some are let through (as many again and a bit).
// A stream zlib cannot inflate is broken (stb takes some of those and inflates on); only a wrong
// check value at its very end is let through, as stb never reads it.
PngData png_data_within_its_rows(std::span<const std::uint8_t> b) {
    bool headerless = false;  // Apple's CgBI PNGs hold raw deflate
    std::optional<std::uint64_t> rows;
    z_stream z{};
    bool inflating = false;
    struct End {
        z_stream* z;
        bool* on;
        ~End() {
            if (*on) inflateEnd(z);
        }
    } end{&z, &inflating};
    std::uint8_t out[65536];
    for (std::size_t at = 8; b.size() - at >= 12;) {
        const std::uint32_t length = be32(b.data() + at);
        if (length > b.size() - at - 12) return PngData::Fits;  // refused by the chunk check
        const std::uint8_t* type = b.data() + at + 4;
        const std::uint8_t* body = type + 4;
        at += 12 + static_cast<std::size_t>(length);
        if (std::memcmp(type, "IEND", 4) == 0) break;
        if (std::memcmp(type, "CgBI", 4) == 0) headerless = true;
        if (std::memcmp(type, "IHDR", 4) == 0 && length == 13) rows = png_row_bytes(body);
        if (std::memcmp(type, "IDAT", 4) != 0 || length == 0) continue;
        if (!rows) return PngData::Fits;  // the decoder refuses pixels before a header it takes
        if (!inflating) {
            if (inflateInit2(&z, headerless ? -MAX_WBITS : MAX_WBITS) != Z_OK) return PngData::Broken;
            inflating = true;
        }
        z.next_in = const_cast<std::uint8_t*>(body);
        z.avail_in = length;
        do {
            z.next_out = out;
            z.avail_out = sizeof out;
            const int rc = inflate(&z, Z_NO_FLUSH);
            if (z.total_out > 2 * *rows + sizeof out) return PngData::Outgrows;
            if (rc == Z_STREAM_END) return PngData::Fits;
            if (rc == Z_DATA_ERROR && z.msg && std::strcmp(z.msg, "incorrect data check") == 0) return PngData::Fits;
            if (rc == Z_BUF_ERROR) break;  // the next chunk goes on
            if (rc != Z_OK) return PngData::Broken;
        } while (z.avail_in > 0 || z.avail_out == 0);
    }
    return PngData::Fits;  // a stream cut short: the decoder says so
}

// A JPEG's marker segments up to its first scan, which must be followed by coded data: a frame
// header alone (no scan, or a scan header and then the end) decodes as a whole image of nothing.
bool jpeg_has_scan_data(std::span<const std::uint8_t> b) {
    std::size_t at = 2;  // after the start-of-image marker
    while (b.size() - at >= 4) {
        if (b[at] != 0xFF) return false;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9) return false;  // the end before any scan
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;  // markers without a length
            continue;
        }
        const std::size_t length = static_cast<std::size_t>(b[at + 2]) << 8 | b[at + 3];
        if (length < 2 || length > b.size() - at - 2) return false;
        at += 2 + length;
        if (marker == 0xDA) return at < b.size() && !(b[at] == 0xFF && at + 1 < b.size() && b[at + 1] != 0x00);
    }
    return false;
}

// Every scan of a JPEG finds the Huffman tables it decodes with defined before it. stb decodes
// with a table's memory whether or not a segment filled it, and stops on its own assertion there.
bool jpeg_scans_have_their_tables(std::span<const std::uint8_t> b) {
    bool defined[2][4] = {};  // [DC, AC][table]
    bool progressive = false;
    std::size_t at = 2;
    while (b.size() - at >= 4) {
        if (b[at] != 0xFF) return false;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xD9) return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const std::size_t length = static_cast<std::size_t>(b[at + 2]) << 8 | b[at + 3];
        if (length < 2 || length > b.size() - at - 2) return false;
        const std::size_t body = at + 4, end = at + 2 + length;
        if (marker == 0xC2) progressive = true;
        if (marker == 0xC4) {
            for (std::size_t t = body; t < end;) {
                if (end - t < 17) return false;
                const std::uint8_t kind = b[t] >> 4, id = b[t] & 15;
                std::size_t codes = 0;
                for (std::size_t i = 1; i <= 16; ++i) codes += b[t + i];
                if (kind > 1 || id > 3 || codes > end - t - 17) return false;
                defined[kind][id] = true;
                t += 17 + codes;
            }
        }
        at = end;
        if (marker != 0xDA) continue;
        if (length < 3) return false;
        const std::size_t count = b[body];
        if (length != 6 + 2 * count) return false;
        const std::size_t spectral = body + 1 + 2 * count;
        const bool dc = b[spectral] == 0, refining = (b[spectral + 2] >> 4) != 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t tables = b[body + 2 + 2 * i];
            const bool needs_dc = progressive ? dc && !refining : true;
            const bool needs_ac = progressive ? !dc : true;
            if (needs_dc && ((tables >> 4) > 3 || !defined[0][tables >> 4])) return false;
            if (needs_ac && ((tables & 15) > 3 || !defined[1][tables & 15])) return false;
        }
        // The coded data runs to the next marker that is neither a stuffed byte nor a restart.
        while (at + 1 < b.size() && !(b[at] == 0xFF && b[at + 1] != 0x00 && !(b[at + 1] >= 0xD0 && b[at + 1] <= 0xD7))) ++at;
        if (at + 1 >= b.size()) return true;
    }
    return true;
}

const char* name_of(ImageFormat f) {
    switch (f) {
        case ImageFormat::Png: return "PNG";
        case ImageFormat::Jpeg: return "JPEG";
        case ImageFormat::Webp: return "WebP";
    }
    return "?";
}

// "not a PNG, JPEG or WebP image"
std::string not_one_of(std::initializer_list<ImageFormat> allowed) {
    std::string names;
    std::size_t i = 0;
    for (const ImageFormat f : allowed) {
        if (i > 0) names += i + 1 == allowed.size() ? " or " : ", ";
        names += name_of(f);
        ++i;
    }
    return "not a " + names + " image";
}

// Pixels a decoder allocated, freed by that decoder's own function.
struct Freed {
    void (*release)(void*);
    void operator()(std::uint8_t* p) const { release(p); }
};
using Pixels = std::unique_ptr<std::uint8_t, Freed>;

const char* stb_reason() { return stbi_failure_reason() ? stbi_failure_reason() : "damaged image"; }

}  // namespace

Result<ImageHeader> read_image_header(std::span<const std::uint8_t> bytes, std::initializer_list<ImageFormat> allowed) {
    const auto format = sniff(bytes);
    bool ok = false;
    for (const ImageFormat f : allowed) ok = ok || format == f;
    if (!ok) return fail(not_one_of(allowed));
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail("image too large");
    int w = 0, h = 0;
    if (*format == ImageFormat::Webp) {
        if (!WebPGetInfo(bytes.data(), bytes.size(), &w, &h)) return fail("damaged WebP image");
    } else {
        int channels = 0;
        if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) return fail(stb_reason());
    }
    if (w <= 0 || h <= 0) return fail("image without pixels");
    if (*format == ImageFormat::Jpeg && !jpeg_has_scan_data(bytes)) return fail("JPEG image without pixel data");
    return ImageHeader{*format, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
}

Result<std::vector<std::uint8_t>> decode_rgba(std::span<const std::uint8_t> bytes, const ImageHeader& header) {
    // The bytes must still be the image whose header was weighed.
    if (sniff(bytes) != header.format || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return fail("the image is not the one whose header was read");
    if (header.format == ImageFormat::Png && !png_chunks_fit(bytes)) return fail("damaged PNG image: a chunk runs past its end");
    if (header.format == ImageFormat::Png) {
        const PngData data = png_data_within_its_rows(bytes);
        if (data == PngData::Outgrows) return fail("damaged PNG image: its pixel data inflates far past its rows");
        if (data == PngData::Broken) return fail("damaged PNG image: its pixel data does not inflate");
    }
    if (header.format == ImageFormat::Jpeg && !jpeg_has_scan_data(bytes)) return fail("JPEG image without pixel data");
    if (header.format == ImageFormat::Jpeg && !jpeg_scans_have_their_tables(bytes))
        return fail("damaged JPEG image: a scan uses a Huffman table it does not define");
    int w = 0, h = 0, channels = 0;
    const bool webp = header.format == ImageFormat::Webp;
    const Pixels px = webp ? Pixels(WebPDecodeRGBA(bytes.data(), bytes.size(), &w, &h), Freed{&WebPFree})
                           : Pixels(stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4),
                                    Freed{&stbi_image_free});
    if (!px) return fail(webp ? "damaged WebP image" : stb_reason());
    if (static_cast<std::uint32_t>(w) != header.width || static_cast<std::uint32_t>(h) != header.height)
        return fail("the image's pixels differ from its header's size");
    return std::vector<std::uint8_t>(px.get(), px.get() + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
}

}  // namespace corvanta::images
