#pragma once
// PlaybackMessage, one of the Message families: its payloads and its tagged union, from playback_message.inc.
#include "app/message/family_types.h"

namespace corvanta::app {

#define CV_FAMILY PlaybackMessage
#define CV_FAMILY_TABLE "app/message/playback_message.inc"
#include "app/message/family.inc"

}  // namespace corvanta::app
