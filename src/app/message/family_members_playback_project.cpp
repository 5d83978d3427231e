// Copying, moving and destroying PlaybackMessage, PresetMessage, ProjectMessage.
#include "app/message/message.h"
#include "app/message/variant_family_members.h"

namespace corvanta::app {

CV_FAMILY_DEFINE_SPECIAL_MEMBERS(PlaybackMessage)
CV_FAMILY_DEFINE_SPECIAL_MEMBERS(PresetMessage)
CV_FAMILY_DEFINE_SPECIAL_MEMBERS(ProjectMessage)

}  // namespace corvanta::app
