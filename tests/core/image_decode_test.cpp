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

}  // namespace
}  // namespace corvanta::images
