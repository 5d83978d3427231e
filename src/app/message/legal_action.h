#pragma once
// LegalAction, one of the Message families: its payloads and its tagged union, from legal_action.inc.
#include "app/message/family_types.h"

namespace corvanta::app {

#define CV_FAMILY LegalAction
#define CV_FAMILY_TABLE "app/message/legal_action.inc"
#include "app/message/family.inc"

}  // namespace corvanta::app
