// Copying, moving and destroying SidebarMessage, CompareMessage, CanvasMessage.
#include "app/message/message.h"
#include "app/message/variant_family_members.h"

namespace corvanta::app {

CV_FAMILY_DEFINE_SPECIAL_MEMBERS(SidebarMessage)
CV_FAMILY_DEFINE_SPECIAL_MEMBERS(CompareMessage)
CV_FAMILY_DEFINE_SPECIAL_MEMBERS(CanvasMessage)

}  // namespace corvanta::app
