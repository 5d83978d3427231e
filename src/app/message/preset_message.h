#pragma once
// PresetMessage, one of the Message families: its payloads and its tagged union, from preset_message.inc.
#include "app/message/family_types.h"

namespace corvanta::app {

#define CV_FAMILY PresetMessage
#define CV_FAMILY_TABLE "app/message/preset_message.inc"
#include "app/message/family.inc"

}  // namespace corvanta::app
