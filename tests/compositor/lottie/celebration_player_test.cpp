/*
 * Drives the celebration drawing with a real Lottie document in a cache and inspects the recorded
 * drawing operations. The fixture registers the player, a test loads a document under an id, and
 * the player then serves frames from that cache by id and time. It must hold the last frame after
 * the end and draw nothing for an id without a usable document.
 */
#include "compositor/renders/celebration_player.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "compositor/drawing/op_finders.h"
#include "common/source_paths.h"
#include "compositor/canvas/lottie_cache.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/lottie/canvas_player.h"

namespace corvanta::compositor::renders {
namespace {

namespace so = segment_overlay;

// A fixture that cannot be opened gives an empty string here, not an error.
std::string moving_bar() {
    std::ifstream in(std::string(corvanta::testing::fixtures_dir()) + "/lottie/moving_bar.json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

so::state::SegmentResult celebrating(std::string id) {
    so::state::SegmentResult r;
    r.celebration.kind = so::CelebrationMode::Kind::Lottie;
    r.celebration.lottie = so::LottieCelebrationConfig{std::move(id), {}, 1.0f};
    return r;
}

class CelebrationPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { lottie::register_lottie_player(); }
    // The routine table is shared beyond this fixture, so the hook is cleared to keep it from
    // reaching later tests.
    void TearDown() override { overlay::overlay_routines_mut().load_lottie = nullptr; }
    overlay::LottieCache cache;
};

TEST_F(CelebrationPlayerTest, PlaysFromTheCacheAndHoldsTheLastFrame) {
    ASSERT_TRUE(lottie::animation::load_from_bytes(cache, "party", moving_bar(), 64, 64));
    const LottieCelebrationPlayer player(cache);
    // Reading the duration unchecked relies on the load asserted above.
    const auto duration = *cache.duration("party");
    const auto end = player.frame("party", duration, 1.0f, 64);
    const auto later = player.frame("party", duration + 30.0, 1.0f, 64);
    ASSERT_TRUE(end && later);
    EXPECT_EQ(*end->pixels, *later->pixels);
    // Without this, a player that returned one fixed picture for every time would pass.
    EXPECT_NE(*player.frame("party", 0.0, 1.0f, 64)->pixels, *end->pixels);

    drawing::RecordingFrame f;
    so::components::result::celebration::draw_celebration(f, celebrating("party"), {0, 0, 400, 200}, 1.0f, &player,
                                                          duration + 30.0);
    // The held last frame, once, centred on the card as a 200 px square.
    const auto images = drawing::testing::ops_where<drawing::ImageOp>(f, [&](const drawing::ImageOp& o) {
        // The square takes the card's height, 200, as its side, and (400 - 200) / 2 = 100 centres
        // it.
        return o.dst == drawing::RectF{100, 0, 200, 200};
    });
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(f.ops().size(), 1u);
}

TEST_F(CelebrationPlayerTest, RefusedOrMissingDocumentsDrawNothing) {
    EXPECT_FALSE(lottie::animation::load_from_bytes(cache, "broken", "{\"v\": 1", 64, 64));
    const LottieCelebrationPlayer player(cache);
    // One id was refused on loading, one is empty and one was never loaded; each must leave the
    // frame without operations.
    for (const char* id : {"broken", "", "never-loaded"}) {
        drawing::RecordingFrame f;
        so::components::result::celebration::draw_celebration(f, celebrating(id), {0, 0, 400, 200}, 1.0f, &player, 1.0);
        EXPECT_TRUE(f.ops().empty()) << id;
    }
}

}  // namespace
}  // namespace corvanta::compositor::renders
