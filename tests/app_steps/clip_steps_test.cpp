#include "app/steps/clip_steps.h"

#include <gtest/gtest.h>

namespace corvanta::app {
namespace {

timeline::Clip clip(timeline::ClipId id, std::optional<double> sync = std::nullopt) {
    timeline::Clip c;
    c.id = id;
    c.telemetry_sync_time = sync;
    return c;
}

TEST(UnsyncedClips, OnlyClipsStillPlacedAndWithoutSync) {
    // Three clips of one recording; one already synced, one removed before the load finished.
    const std::vector<timeline::Clip> placed{clip(1), clip(2, 40.0), clip(3), clip(9)};
    const std::vector<timeline::ClipId> from_recording{3, 2, 1, 5};
    EXPECT_EQ(reframe::unsynced_clip_ids(from_recording, placed), (std::vector<timeline::ClipId>{3, 1}));
}

}  // namespace
}  // namespace corvanta::app
