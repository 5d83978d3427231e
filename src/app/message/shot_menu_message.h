#pragma once
// ShotMenuMessage, one of the Message families: its payloads and its tagged union, from shot_menu_message.inc.
#include "app/message/family_types.h"

namespace corvanta::app {

#define CV_FAMILY ShotMenuMessage
#define CV_FAMILY_TABLE "app/message/shot_menu_message.inc"
#include "app/message/family.inc"

}  // namespace corvanta::app
