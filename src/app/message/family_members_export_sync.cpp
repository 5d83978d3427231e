// Copying, moving and destroying ExportMessage, SyncMessage, AudioMessage.
#include "app/message/message.h"

namespace corvanta::app {

CV_FAMILY_DEFINE_SPECIAL_MEMBERS(ExportMessage)
CV_FAMILY_DEFINE_SPECIAL_MEMBERS(SyncMessage)
CV_FAMILY_DEFINE_SPECIAL_MEMBERS(AudioMessage)

}  // namespace corvanta::app
