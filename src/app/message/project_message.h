#pragma once
// ProjectMessage, one of the Message families: its payloads and its tagged union, from project_message.inc.
#include "app/message/family_types.h"

namespace corvanta::app {

#define CV_FAMILY ProjectMessage
#define CV_FAMILY_TABLE "app/message/project_message.inc"
#define CV_FAMILY_HANDLER_COLUMN
#include "app/message/family.inc"

}  // namespace corvanta::app
