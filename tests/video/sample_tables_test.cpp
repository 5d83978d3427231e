// Declared sample counts are checked against the file before FFmpeg builds its index from them:
// a few hundred bytes once declared 40 million samples and cost 952 MB.
#include "video/metadata/sample_tables.h"

#include <fstream>
#include <gtest/gtest.h>

#include "data_track_mp4.h"
#include "video/clips.h"
#include "video/metadata/media_input.h"

namespace corvanta::video {
namespace {

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string box(const char* type, const std::string& payload) {
    return be32(static_cast<std::uint32_t>(8 + payload.size())) + type + payload;
}

// An ftyp, a moov whose one track's sample table is `tables`, and `media` bytes of mdat.
std::string mp4_with(const std::string& tables, std::size_t media = 64) {
    const std::string stbl = box("stbl", tables);
    const std::string moov = box("moov", box("trak", box("mdia", box("minf", stbl))));
    return box("ftyp", "isom" + be32(0) + "isommp41") + moov + box("mdat", std::string(media, '\0'));
}

std::string full(std::uint32_t version_flags, const std::string& rest) { return be32(version_flags) + rest; }

std::span<const std::uint8_t> bytes(const std::string& s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

TEST(SampleTables, DeclaredCountsMustFitTheFile) {
    const std::uint32_t many = 40'000'000;
    struct Case {
        const char* name;
        std::string file;
        const char* error;  // the start of the refusal; nullptr: passes
    };
    const Case cases[] = {
        {"constant size, 40M samples", mp4_with(box("stsz", full(0, be32(1) + be32(many)))),
         "The file's stsz box declares 40000000 samples, more than a file of"},
        {"constant size of 1 GB", mp4_with(box("stsz", full(0, be32(1u << 30) + be32(2)))),
         "The file's stsz box declares 2 samples, more than a file of"},
        {"size table not held", mp4_with(box("stsz", full(0, be32(0) + be32(many) + be32(5)))),
         "The file's stsz box declares 40000000 entries but holds room for 1"},
        {"chunk offsets not held", mp4_with(box("stco", full(0, be32(many)))),
         "The file's stco box declares 40000000 entries but holds room for 0"},
        {"64-bit chunk offsets", mp4_with(box("co64", full(0, be32(2) + std::string(8, '\0')))),
         "The file's co64 box declares 2 entries but holds room for 1"},
        {"sample-to-chunk", mp4_with(box("stsc", full(0, be32(3) + std::string(12, '\0')))),
         "The file's stsc box declares 3 entries but holds room for 1"},
        {"compact sizes", mp4_with(box("stz2", full(0, std::string(3, '\0') + "\x10" + be32(many)))),
         "The file's stz2 box declares 40000000 entries it does not hold"},
        {"fragment run of defaults", box("ftyp", "isom" + be32(0)) + box("moof", box("traf", box("trun", full(0, be32(many))))),
         "The file's trun box declares 40000000 samples, more than a file of"},
        {"fragment run not described",
         box("ftyp", "isom" + be32(0)) + box("moof", box("traf", box("trun", full(0x200, be32(9))))),
         "The file's trun box declares 9 samples it does not describe"},
        {"tables that fit",
         mp4_with(box("stsz", full(0, be32(0) + be32(2) + be32(5) + be32(7))) + box("stco", full(0, be32(1) + be32(40)))),
         nullptr},
        {"constant sizes within the media", mp4_with(box("stsz", full(0, be32(16) + be32(4)))), nullptr},
        {"not ISO media", std::string("RIFF") + be32(many) + "AVI LIST", nullptr},
    };
    for (const Case& c : cases) {
        auto r = check_sample_tables(bytes(c.file), c.file.size());
        if (!c.error) {
            EXPECT_TRUE(r) << c.name << ": " << r.error().message;
            continue;
        }
        ASSERT_FALSE(r) << c.name;
        EXPECT_TRUE(r.error().message.starts_with(c.error)) << c.name << ": " << r.error().message;
        EXPECT_TRUE(r.error().message.ends_with(": it cannot be read as a video")) << r.error().message;
    }
}

// The check stands before FFmpeg opens the file, and a file FFmpeg writes passes it.
TEST(SampleTables, OpeningAFileChecksItFirst) {
    const auto crafted = test::scratch_dir() / "forty_million.mp4";
    std::ofstream(crafted, std::ios::binary) << mp4_with(box("stsz", full(0, be32(1) + be32(40'000'000))));
    auto refused = open_media_input(crafted.string());
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("declares 40000000 samples"), std::string::npos) << refused.error().message;

    const auto real = test::scratch_dir() / "data_track.mp4";
    ASSERT_EQ(test::write_data_tracks(real, {test::DataTrack{"gpmd", "GoPro MET", {{1, 2, 3}, {4, 5}, {6}}}}, "mp4"), "");
    EXPECT_TRUE(check_sample_tables_of(real.string()));
    EXPECT_TRUE(open_media_input(real.string()));
}

}  // namespace
}  // namespace corvanta::video
