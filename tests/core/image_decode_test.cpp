// Images from outside are decoded only as the formats their caller allows, told by their first
// bytes: Radiance HDR, GIF or BMP bytes never reach a decoder where PNG, JPEG or WebP is expected.
#include "core/images/image_decode.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <webp/encode.h>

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

}  // namespace
}  // namespace corvanta::images
