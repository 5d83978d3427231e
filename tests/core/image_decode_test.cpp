// Images from outside are decoded only as the formats their caller allows, told by their first
// bytes: Radiance HDR, GIF or BMP bytes never reach a decoder where PNG, JPEG or WebP is expected.
#include "core/images/image_decode.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <webp/encode.h>
#include <zlib.h>

#include "core/hostile_images.h"

namespace corvanta::images {
namespace {

std::vector<std::uint8_t> pixels_2x1() { return {255, 0, 0, 255, 0, 0, 255, 128}; }

std::string encoded(ImageFormat f) {
    const auto px = pixels_2x1();
    std::string out;
    const auto sink = [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
    };
    switch (f) {
        case ImageFormat::Png: stbi_write_png_to_func(sink, &out, 2, 1, 4, px.data(), 8); break;
        case ImageFormat::Jpeg: stbi_write_jpg_to_func(sink, &out, 2, 1, 4, px.data(), 100); break;
        case ImageFormat::Webp: {
            std::uint8_t* data = nullptr;
            const std::size_t size = WebPEncodeLosslessRGBA(px.data(), 2, 1, 8, &data);
            out.assign(reinterpret_cast<const char*>(data), size);
            WebPFree(data);
            break;
        }
    }
    return out;
}

std::span<const std::uint8_t> bytes(const std::string& s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

TEST(ImageDecode, OnlyTheAllowedFormatsAreRead) {
    using enum ImageFormat;
    const std::string hdr = std::string("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n") + "\x80\x80\x80\x81";
    const std::string gif("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
    struct Case {
        std::string file;
        std::initializer_list<ImageFormat> allowed;
        const char* error;  // nullptr: 2 x 1 pixels
    };
    const Case cases[] = {
        {encoded(Png), {Png}, nullptr},
        {encoded(Jpeg), {Png, Jpeg}, nullptr},
        {encoded(Webp), {Png, Jpeg, Webp}, nullptr},
        {encoded(Jpeg), {Png}, "not a PNG image"},
        {encoded(Webp), {Png, Jpeg}, "not a PNG or JPEG image"},
        {hdr, {Png, Jpeg, Webp}, "not a PNG, JPEG or WebP image"},
        {gif, {Png, Jpeg, Webp}, "not a PNG, JPEG or WebP image"},
        {"", {Png}, "not a PNG image"},
        // A chunk claiming 587 MB of a file of a hundred bytes: stb would grow its buffer to 1.1 GB.
        {encoded(Png).substr(0, 33) + std::string("\x23\x00\x00\x25IDAT", 8) + std::string(40, 'x'),
         {Png},
         "damaged PNG image: a chunk runs past its end"},
        {encoded(Png).substr(0, 40), {Png}, "damaged PNG image: a chunk runs past its end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.substr(0, 4));
        const auto header = read_image_header(bytes(c.file), c.allowed);
        const Result<std::vector<std::uint8_t>> px =
            header ? decode_rgba(bytes(c.file), *header) : Result<std::vector<std::uint8_t>>(tl::unexpected(header.error()));
        if (c.error) {
            ASSERT_FALSE(px);
            EXPECT_EQ(px.error().message, c.error);
            continue;
        }
        EXPECT_EQ(header->width, 2u);
        EXPECT_EQ(header->height, 1u);
        ASSERT_TRUE(px) << px.error().message;
        ASSERT_EQ(px->size(), 8u);
        EXPECT_GT((*px)[0], 200);  // red, then blue
        EXPECT_GT((*px)[6], 200);
    }
    // Pixels are decoded only from the bytes whose header was read.
    const auto png = encoded(Png);
    const auto header = read_image_header(bytes(png), {Png});
    ASSERT_TRUE(header);
    EXPECT_FALSE(decode_rgba(bytes(hdr), *header));
}

// A frame header with no scan after it declares a whole image and holds none of its pixels: it is
// refused at its header, before anything is allocated for it.
TEST(ImageDecode, AJpegWithoutScanDataIsRefused) {
    using enum ImageFormat;
    for (const auto& f : test::hostile_images::crafted()) {
        EXPECT_LE(f.bytes.size(), 64u) << f.name;
        const auto header = read_image_header(bytes(f.bytes), {Png, Jpeg, Webp});
        ASSERT_FALSE(header) << f.name << " read as " << header->width << " x " << header->height;
        EXPECT_EQ(header.error().message, "JPEG image without pixel data") << f.name;
    }
    // A real JPEG still reads.
    const std::string jpeg = encoded(Jpeg);
    const auto whole = read_image_header(bytes(jpeg), {Jpeg});
    ASSERT_TRUE(whole) << whole.error().message;
    EXPECT_TRUE(decode_rgba(bytes(jpeg), *whole));
}

// The bytes of a JPEG without the segments of the marker given.
std::string without_segments(const std::string& jpeg, unsigned char marker) {
    std::string out = jpeg.substr(0, 2);
    for (std::size_t at = 2; at + 4 <= jpeg.size();) {
        const auto m = static_cast<unsigned char>(jpeg[at + 1]);
        const std::size_t length = std::size_t(static_cast<unsigned char>(jpeg[at + 2])) << 8 | static_cast<unsigned char>(jpeg[at + 3]);
        if (m == 0xDA) return out + jpeg.substr(at);
        if (m != marker) out += jpeg.substr(at, 2 + length);
        at += 2 + length;
    }
    return out;
}

// A scan that names a Huffman table no segment defined is refused with a reason, never decoded
// with whatever that table's memory holds (the decoder stops the program on its own check there).
TEST(ImageDecode, AJpegScanWithoutItsHuffmanTablesIsRefused) {
    using enum ImageFormat;
    const std::string whole = encoded(Jpeg);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        // A progressive frame whose first DC scan names table 0, with no table segment at all.
        {"progressive, no tables",
         std::string("\xff\xd8\xff\xc2\x00\x0b\x08\x00\x08\x00\x02\x01\x03\x11\x00\xff\xda\x00\x08\x01\x03\x00\x02\x11\xd8\xff\x00", 27)},
        {"baseline, its tables taken out", without_segments(whole, 0xC4)},
    };
    for (const auto& c : cases) {
        const auto header = read_image_header(bytes(c.bytes), {Png, Jpeg});
        ASSERT_TRUE(header) << c.name << ": " << header.error().message;
        const auto decoded = decode_rgba(bytes(c.bytes), *header);
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_EQ(decoded.error().message, "damaged JPEG image: a scan uses a Huffman table it does not define") << c.name;
    }
    const auto header = read_image_header(bytes(whole), {Jpeg});
    ASSERT_TRUE(header);
    EXPECT_TRUE(decode_rgba(bytes(whole), *header));
}

std::string be32_text(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string png_chunk(const char* type, const std::string& body) {
    std::string typed = std::string(type, 4) + body;
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return be32_text(static_cast<std::uint32_t>(body.size())) + typed + be32_text(static_cast<std::uint32_t>(crc));
}

// The zlib stream of `size` zero bytes, deflated a megabyte at a time.
std::string deflated_zeros(std::size_t size) {
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 9), Z_OK);
    const std::string zeros(1 << 20, '\0');
    std::string out;
    char buf[65536];
    for (std::size_t left = size;;) {
        const std::size_t take = std::min(left, zeros.size());
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = static_cast<uInt>(take);
        left -= take;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int rc = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = sizeof buf;
            rc = deflate(&z, flush);
            out.append(buf, sizeof buf - z.avail_out);
        } while (z.avail_out == 0);
        if (rc == Z_STREAM_END) break;
    }
    deflateEnd(&z);
    return out;
}

// A greyscale PNG of the given size, bit depth and interlacing whose pixel data is `deflated`.
std::string grey_png(std::uint32_t w, std::uint32_t h, char depth, char interlace, const std::string& deflated) {
    const std::string ihdr = be32_text(w) + be32_text(h) + std::string{depth, 0, 0, 0, interlace};
    return std::string("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", ihdr) + png_chunk("IDAT", deflated) + png_chunk("IEND", "");
}

// The decoder grows its buffer for as long as a PNG's pixel data inflates: a file of 200 KB that
// declares one pixel took 256 MB there. Pixel data is weighed against the rows the header
// states (a filter byte and the packed samples of each row of each pass), so real files still
// read, with the stray bytes past their rows that decoders ignore.
TEST(ImageDecode, APngWhosePixelDataOutgrowsItsRowsIsRefused) {
    using enum ImageFormat;
    const auto zipped = [](const std::string& raw) {
        uLongf size = compressBound(static_cast<uLong>(raw.size()));
        std::string out(size, '\0');
        EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                           static_cast<uLong>(raw.size())),
                  Z_OK);
        return out.substr(0, size);
    };
    // 3 x 3 at one bit, interlaced: passes 1, 4, 5, 6 and 7 hold 1, 1, 2, 2 x 1 and 3 pixels, a
    // row of one byte each (pass 6 two rows): 6 rows, 12 bytes with their filter bytes.
    const std::string adam7(12, '\0');
    struct Case {
        const char* name;
        std::string file;
        const char* error;  // nullptr: decodes to width x height
    };
    const Case cases[] = {
        {"one pixel, 200 MB of pixel data", grey_png(1, 1, 8, 0, deflated_zeros(200u << 20)),
         "damaged PNG image: its pixel data inflates far past its rows"},
        {"one pixel, 1 MB of pixel data", grey_png(1, 1, 8, 0, deflated_zeros(1u << 20)),
         "damaged PNG image: its pixel data inflates far past its rows"},
        {"pixel data that is no zlib stream", grey_png(1, 1, 8, 0, std::string(16, 'x')),
         "damaged PNG image: its pixel data does not inflate"},
        {"interlaced, its rows exactly", grey_png(3, 3, 1, 1, zipped(adam7)), nullptr},
        {"interlaced, stray bytes after its rows", grey_png(3, 3, 1, 1, zipped(adam7 + std::string(20, '\0'))), nullptr},
        {"one pixel of 16 bits, its two bytes and a filter byte", grey_png(1, 1, 16, 0, zipped(std::string(3, '\0'))), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto header = read_image_header(bytes(c.file), {Png});
        ASSERT_TRUE(header) << header.error().message;
        const auto px = decode_rgba(bytes(c.file), *header);
        if (c.error) {
            ASSERT_FALSE(px);
            EXPECT_EQ(px.error().message, c.error);
            continue;
        }
        ASSERT_TRUE(px) << px.error().message;
        EXPECT_EQ(px->size(), std::size_t{header->width} * header->height * 4);
    }
    EXPECT_LT(cases[0].file.size(), 256u << 10);
}

}  // namespace
}  // namespace corvanta::images
