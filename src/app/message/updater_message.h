#pragma once
// UpdaterMessage, one of the Message families: its payloads and its tagged union, from updater_message.inc.
#include "app/message/family_types.h"

namespace corvanta::app {

#define CV_FAMILY UpdaterMessage
#define CV_FAMILY_TABLE "app/message/updater_message.inc"
#include "app/message/family.inc"

}  // namespace corvanta::app
