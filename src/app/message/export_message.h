#pragma once
// ExportMessage, one of the Message families: its payloads and its tagged union, from export_message.inc.
#include "app/message/family_types.h"

namespace corvanta::app {

#define CV_FAMILY ExportMessage
#define CV_FAMILY_TABLE "app/message/export_message.inc"
#include "app/message/family.inc"

}  // namespace corvanta::app
