// Copying, moving and destroying CameraMessage, ShotEdit.
#include "app/message/message.h"
#include "app/message/variant_family_members.h"

namespace corvanta::app {

CV_FAMILY_DEFINE_SPECIAL_MEMBERS(CameraMessage)
CV_FAMILY_DEFINE_SPECIAL_MEMBERS(ShotEdit)

}  // namespace corvanta::app
