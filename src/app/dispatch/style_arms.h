#pragma once
// One arm per style edit, arm_<Edit>, like the top-level arms (arms.h).
#include "app/dispatch/arms.h"
#include "app/message/style_message.h"

namespace corvanta::app::dispatch {

#define CV_VARIANT(N, ...) ArmResult arm_##N(AppState& state, StyleMessage::N&& payload);
#include "app/message/style_fields.inc"
#undef CV_VARIANT

}  // namespace corvanta::app::dispatch
