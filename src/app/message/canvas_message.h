#pragma once
// CanvasMessage, one of the Message families: its payloads and its tagged union, from canvas_message.inc.
#include "app/message/family_types.h"

namespace corvanta::app {

#define CV_FAMILY CanvasMessage
#define CV_FAMILY_TABLE "app/message/canvas_message.inc"
#include "app/message/family.inc"

}  // namespace corvanta::app
