// A dual-lens recording whose lens stops decoding part-way says which lens and from when, whether
// its pictures are shown in the order they are decoded or, with B-frames, later.
#include <gtest/gtest.h>

#include "video/clips.h"
#include "video/mpv/lens_levels.h"
#include "video/two_lens_recording.h"

namespace corvanta::video::mpv {
namespace {

TEST(LensDecode, ALensThatStopsDecodingIsNamedWithItsTime) {
    struct Case {
        const char* name;
        std::optional<int> broken;
        double from;
        std::optional<std::string> said;
    };
    const Case cases[] = {
        {"intact", std::nullopt, 0, std::nullopt},
        {"rear from 0:03", 1, 3.0, "the rear lens cannot be decoded from 0:03"},
        {"rear from the start", 1, 0.0, "the rear lens cannot be decoded from 0:00"},
        {"front from 0:01", 0, 1.0, "the front lens cannot be decoded from 0:01"},
        {"rear in its last second", 1, 4.5, "the rear lens cannot be decoded from 0:04"},
    };
    struct Coding {
        const char* name;
        test::LensCoding coding;
    };
    const Coding codings[] = {{"no B-frames", test::LensCoding::NoBFrames}, {"B-frames", test::LensCoding::BFrames}};
    for (const Coding& k : codings) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ", " + c.name);
            const auto file = test::two_lens_recording(test::scratch_dir() / (std::string(k.name) + " " + c.name + ".insv"), 5,
                                                       c.broken, c.from, k.coding);
            ASSERT_FALSE(file.empty());
            EXPECT_EQ(lens_decode_problem(file), c.said);
        }
    }
    // A file of one lens is the lens count's to tell, not this.
    EXPECT_EQ(lens_decode_problem(test::generated_clip(64, 64, 1)), std::nullopt);
}

}  // namespace
}  // namespace corvanta::video::mpv
