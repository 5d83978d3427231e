// Copying, moving and destroying ShotMenuMessage, CameraLaneMessage, TrackMessage.
#include "app/message/message.h"
#include "app/message/variant_family_members.h"

namespace corvanta::app {

CV_FAMILY_DEFINE_SPECIAL_MEMBERS(ShotMenuMessage)
CV_FAMILY_DEFINE_SPECIAL_MEMBERS(CameraLaneMessage)
CV_FAMILY_DEFINE_SPECIAL_MEMBERS(TrackMessage)

}  // namespace corvanta::app
