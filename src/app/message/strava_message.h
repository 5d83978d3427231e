#pragma once
// StravaMessage, one of the Message families: its payloads and its tagged union, from strava_message.inc.
#include "app/message/family_types.h"

namespace corvanta::app {

#define CV_FAMILY StravaMessage
#define CV_FAMILY_TABLE "app/message/strava_message.inc"
#include "app/message/family.inc"

}  // namespace corvanta::app
