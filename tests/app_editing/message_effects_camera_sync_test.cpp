// Every 360 camera and sync-to-map message acts on the editor or is a declared no-op (see
// message_effects.h).
#include <gtest/gtest.h>

#include "app_editing/message_effects.h"

namespace corvanta::app::message_effects {
namespace {

std::vector<Message> messages(const Ids& ids) {
    std::vector<Message> all;
#define CV_VARIANT(N, ...) add(F::N{});
    CV_EFFECTS_BEGIN(all, ids, Camera, CameraMessage)
#include "app/message/camera_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Sync, SyncMessage)
#include "app/message/sync_message.inc"
    CV_EFFECTS_END
#undef CV_VARIANT
    return all;
}


TEST(MessageEffects, CameraAndSync) {
    Rules rules;
    rules.no_ops = {
    };
    expect_each_acts_or_is_declared(messages, rules);
}

}  // namespace
}  // namespace corvanta::app::message_effects
