#pragma once
// One arm per Message variant, arm_<Variant> (distinct names: no 358-way overload sets). An arm returns its own task (the common ending is skipped) or
// asks for the common ending.
#include <optional>
#include <utility>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::dispatch {

struct ArmResult {
    std::optional<Task> task;  // none: run the common ending

    static ArmResult ending() { return {}; }
    static ArmResult returns(Task t) { return {std::move(t)}; }
};

#define CV_VARIANT(N, ...) ArmResult arm_##N(AppState& state, Message::N&& payload);
#include "app/message/message_list.inc"
#undef CV_VARIANT

}  // namespace corvanta::app::dispatch
