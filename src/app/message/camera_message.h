#pragma once
// CameraMessage, one of the Message families: its payloads and its tagged union, from camera_message.inc.
#include "app/message/family_types.h"
#include "app/message/shot_edit.h"

namespace corvanta::app {

#define CV_FAMILY CameraMessage
#define CV_FAMILY_TABLE "app/message/camera_message.inc"
#include "app/message/family.inc"

}  // namespace corvanta::app
