#pragma once
// CameraLaneMessage, one of the Message families: its payloads and its tagged union, from camera_lane_message.inc.
#include "app/message/family_types.h"

namespace corvanta::app {

#define CV_FAMILY CameraLaneMessage
#define CV_FAMILY_TABLE "app/message/camera_lane_message.inc"
#include "app/message/family.inc"

}  // namespace corvanta::app
