#pragma once
// AnimationTrackMessage, one of the Message families: its payloads and its tagged union, from animation_track_message.inc.
#include "app/message/family_types.h"

namespace corvanta::app {

#define CV_FAMILY AnimationTrackMessage
#define CV_FAMILY_TABLE "app/message/animation_track_message.inc"
#define CV_FAMILY_HANDLER_COLUMN
#include "app/message/family.inc"

}  // namespace corvanta::app
