#pragma once
// KelvoMessage, one of the Message families: its payloads and its tagged union, from kelvo_message.inc.
#include "app/message/family_types.h"

namespace corvanta::app {

#define CV_FAMILY KelvoMessage
#define CV_FAMILY_TABLE "app/message/kelvo_message.inc"
#include "app/message/family.inc"

}  // namespace corvanta::app
