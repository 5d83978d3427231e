// A dual-lens recording whose lens stops decoding part-way is dated at the picture where its damage
// starts, however far apart its keyframes are and whatever the coding.
#include <cmath>
#include <gtest/gtest.h>
#include <map>

#include "video/clips.h"
#include "video/insv_frames/lens_damage.h"
#include "video/two_lens_recording.h"

namespace corvanta::video::insv_frames {
namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 30;
constexpr double kSlack = kFrame + 1e-3;  // within one picture

TEST(LensDecode, DamageIsDatedAtThePictureWhereItStarts) {
    constexpr int kSeconds = 10;  // keyframes at 0 and 8.33 s in the default presets
    struct Case {
        const char* name;
        std::optional<test::LensBreak> broken;
        bool found_on_open = true;    // else only where playback meets it
        std::optional<double> met{};  // where playback meets it
    };
    for (const test::LensCoding coding :
         {test::LensCoding::FastestEveryHalfSecond, test::LensCoding::X264Default, test::LensCoding::HevcDefault}) {
        const std::string coded = test::coding_name(coding);
        const bool sparse = coding != test::LensCoding::FastestEveryHalfSecond;
        const Case cases[] = {
            {"whole", std::nullopt, true, 6.0},
            {"rear from 0:03, between keyframes", test::LensBreak{1, 3.0, std::nullopt}, true, 3.5},
            {"rear from 0:09.5, after the last keyframe", test::LensBreak{1, 9.5, std::nullopt}, true, 9.6},
            {"rear from 0:01, in the first group", test::LensBreak{1, 1.0, std::nullopt}},
            {"rear from the first picture", test::LensBreak{1, 0.0, std::nullopt}},
            {"front from 0:05", test::LensBreak{0, 5.0, std::nullopt}},
            // Whole keyframes on both sides of it where they are far apart.
            {"rear from 0:03 to 0:04", test::LensBreak{1, 3.0, 4.0}, !sparse, 3.5},
        };
        const fs::path whole = test::two_lens_recording(test::scratch_dir() / (coded + ".insv"), kSeconds, coding);
        ASSERT_FALSE(whole.empty());
        const std::map<double, std::string> pictures[] = {test::lens_pictures(whole, 0), test::lens_pictures(whole, 1)};
        ASSERT_EQ(pictures[1].size(), std::size_t(kSeconds * 30));
        for (const Case& c : cases) {
            SCOPED_TRACE(coded + ", " + c.name);
            fs::path file = whole;
            std::optional<test::Changed> truth;
            if (c.broken) {
                file = test::damaged_copy(whole, test::scratch_dir() / (coded + " " + c.name + ".insv"), *c.broken);
                ASSERT_FALSE(file.empty());
                truth = test::changed_pictures(pictures[c.broken->lens], file, c.broken->lens);
                ASSERT_TRUE(truth);
            }
            // As the check made on opening the file tells it, then where playback meets it.
            for (const bool near : {false, true}) {
                if (near && !c.met) continue;
                SCOPED_TRACE(near ? "met by playback" : "on opening");
                const auto told = near ? lens_damage_near(file, *c.met) : lens_damage(file);
                if (!truth || (!near && !c.found_on_open)) {
                    EXPECT_TRUE(told.empty()) << lens_damage_words(told);
                    continue;
                }
                ASSERT_EQ(told.size(), 1u) << lens_damage_words(told);
                EXPECT_EQ(told[0].lens, c.broken->lens);
                EXPECT_NEAR(told[0].from, truth->first, kSlack) << lens_damage_words(told);
                // It reaches to where the lens shows its own pictures again, or to the end.
                const bool to_end = truth->last >= kSeconds - kSlack;
                ASSERT_EQ(told[0].until.has_value(), !to_end) << lens_damage_words(told);
                if (told[0].until) {
                    EXPECT_NEAR(*told[0].until, truth->last + kFrame, kSlack) << lens_damage_words(told);
                }
            }
        }
    }
    // A file of one lens is the lens count's to tell, not this.
    EXPECT_TRUE(lens_damage(test::generated_clip(64, 64, 1)).empty());
}

TEST(LensDecode, TheWordsNameTheLensAndItsStretch) {
    EXPECT_EQ(lens_damage_words({{1, 3.0, std::nullopt}}), "the rear lens cannot be decoded from 0:03.00");
    EXPECT_EQ(lens_damage_words({{0, 61.5, 25.0 / 3 + 60}}), "the front lens cannot be decoded from 1:01.50 to 1:08.33");
    EXPECT_EQ(lens_damage_words({{0, 1.0, std::nullopt}, {1, 3723.004, std::nullopt}}),
              "the front lens cannot be decoded from 0:01.00 and the rear lens cannot be decoded from 1:02:03.00");
    const std::vector<LensDamage> stretch{{1, 3.0, 4.0}};
    EXPECT_FALSE(lens_damaged_at(stretch, 1, 2.967));
    EXPECT_TRUE(lens_damaged_at(stretch, 1, 2.9999));
    EXPECT_TRUE(lens_damaged_at(stretch, 1, 3.967));
    EXPECT_FALSE(lens_damaged_at(stretch, 1, 4.0));
    EXPECT_FALSE(lens_damaged_at(stretch, 0, 3.5));
}

}  // namespace
}  // namespace corvanta::video::insv_frames
