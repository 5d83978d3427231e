// Copying, moving and destroying ExportMessage, SyncMessage, AudioMessage.
#include "app/message/message.h"
#include "app/message/variant_family_members.h"

namespace corvanta::app {

CV_FAMILY_DEFINE_SPECIAL_MEMBERS(ExportMessage)
CV_FAMILY_DEFINE_SPECIAL_MEMBERS(SyncMessage)
CV_FAMILY_DEFINE_SPECIAL_MEMBERS(AudioMessage)

}  // namespace corvanta::app
