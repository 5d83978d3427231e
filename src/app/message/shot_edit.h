#pragma once
// ShotEdit, one of the Message families: its payloads and its tagged union, from shot_edit.inc.
#include "app/message/family_types.h"

namespace corvanta::app {

#define CV_FAMILY ShotEdit
#define CV_FAMILY_TABLE "app/message/shot_edit.inc"
#include "app/message/family.inc"

}  // namespace corvanta::app
