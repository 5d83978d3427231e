// Every sidebar, animation track, telemetry track, compare, preset and Kelvo message acts on the
// editor or is a declared no-op (see message_effects.h).
#include <gtest/gtest.h>

#include "app_editing/message_effects.h"

namespace corvanta::app::message_effects {
namespace {

std::vector<Message> messages(const Ids& ids) {
    std::vector<Message> all;
#define CV_VARIANT(N, ...) add(F::N{});
    CV_EFFECTS_BEGIN(all, ids, Sidebar, SidebarMessage)
#include "app/message/sidebar_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, AnimationTracks, AnimationTrackMessage)
#include "app/message/animation_track_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Track, TrackMessage)
#include "app/message/track_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Compare, CompareMessage)
#include "app/message/compare_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Preset, PresetMessage)
#include "app/message/preset_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Kelvo, KelvoMessage)
#include "app/message/kelvo_message.inc"
    CV_EFFECTS_END
#undef CV_VARIANT
    return all;
}


TEST(MessageEffects, SidebarTracksPresetsAndKelvo) {
    Rules rules;
    rules.no_ops = {
    };
    expect_each_acts_or_is_declared(messages, rules);
}

}  // namespace
}  // namespace corvanta::app::message_effects
