#pragma once
// SettingsMessage, one of the Message families: its payloads and its tagged union, from settings_message.inc.
#include "app/message/family_types.h"

namespace corvanta::app {

#define CV_FAMILY SettingsMessage
#define CV_FAMILY_TABLE "app/message/settings_message.inc"
#define CV_FAMILY_HANDLER_COLUMN
#include "app/message/family.inc"

}  // namespace corvanta::app
