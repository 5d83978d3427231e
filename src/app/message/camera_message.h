#pragma once
// CameraMessage, one of the Message families: its payloads and its tagged union, from camera_message.inc.
#include "app/message/family_types.h"
#include "app/message/shot_edit.h"

namespace corvanta::app {

// The camera rows that act on the active 360 clip start their fields with CV_ON_ACTIVE_360: with
// no such clip under the playhead the message does nothing.
#define CV_ON_ACTIVE_360 static constexpr bool on_active_360 = true;

#define CV_FAMILY CameraMessage
#define CV_FAMILY_TABLE "app/message/camera_message.inc"
#include "app/message/family.inc"

#undef CV_ON_ACTIVE_360

}  // namespace corvanta::app
