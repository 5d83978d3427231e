// How far a widget may grow to stay legible: within the window its element is laid out in.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/recording_frame.h"

namespace corvanta::compositor::drawing {
namespace {

TEST(GrowthLimit, KeepsTheGrownRectInsideTheRoom) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const RectF column{656.25f, 0.0f, 607.5f, 1080.0f};  // an upright picture in a landscape frame
    const struct {
        const char* name;
        std::optional<RectF> room;
        RectF rect;
        bool width_only;
        float most;
    } cases[] = {
        {"wide frame, by the width", std::nullopt, {0, 0, 100, 50}, false, 19.2f},
        {"wide frame, by the height", std::nullopt, {0, 0, 100, 540}, false, 2.0f},
        {"the width alone", std::nullopt, {0, 0, 100, 540}, true, 19.2f},
        {"in the picture", column, {700, 100, 60, 20}, false, 10.125f},
        {"as wide as the picture", column, {656.25f, 100, 607.5f, 20}, false, 1.0f},
        {"larger than the room", std::nullopt, {0, 0, 4000, 50}, false, 1.0f},
        {"no width", std::nullopt, {10, 10, 0, 50}, false, 1.0f},
        {"no width, the width alone", std::nullopt, {10, 10, 0, 50}, true, 1.0f},
        {"no size", std::nullopt, {10, 10, 0, 0}, false, 1.0f},
        {"an unknown width", std::nullopt, {10, 10, nan, 50}, false, 1.0f},
    };
    for (const auto& c : cases) {
        RecordingFrame frame({1920, 1080});
        Legibility l = overlay_legibility({1920, 1080}, 1.0f);
        l.room = c.room;
        float most = 0.0f;
        RectF grown;
        draw_legibly(frame, l, [&](DrawTarget& f) {
            most = growth_limit(f, c.rect, c.width_only);
            grown = grown_within(f, c.rect, most);
        });
        EXPECT_NEAR(most, c.most, 1e-3f) << c.name;
        if (!(most > 1.0f)) continue;
        const RectF room = c.room.value_or(RectF{0, 0, 1920, 1080});
        EXPECT_GE(grown.x, room.x) << c.name;
        EXPECT_LE(grown.x + grown.w, room.x + room.w) << c.name;
        if (c.width_only) continue;
        EXPECT_GE(grown.y, room.y) << c.name;
        EXPECT_LE(grown.y + grown.h, room.y + room.h) << c.name;
    }
}

}  // namespace
}  // namespace corvanta::compositor::drawing
