#pragma once
// SyncMessage, one of the Message families: its payloads and its tagged union, from sync_message.inc.
#include "app/message/family_types.h"

namespace corvanta::app {

#define CV_FAMILY SyncMessage
#define CV_FAMILY_TABLE "app/message/sync_message.inc"
#include "app/message/family.inc"

}  // namespace corvanta::app
