#pragma once
// TimelineMessage, one of the Message families: its payloads and its tagged union, from timeline_message.inc.
#include "app/message/camera_lane_message.h"
#include "app/message/family_types.h"
#include "app/message/shot_menu_message.h"

namespace corvanta::app {

#define CV_FAMILY TimelineMessage
#define CV_FAMILY_TABLE "app/message/timeline_message.inc"
#include "app/message/family.inc"

}  // namespace corvanta::app
