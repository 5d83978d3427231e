// Copying, moving and destroying StravaMessage, KelvoMessage, AnimationTrackMessage, SettingsMessage, UpdaterMessage, SegmentMessage, LegalAction.
#include "app/message/message.h"
#include "app/message/variant_family_members.h"

namespace corvanta::app {

CV_FAMILY_DEFINE_SPECIAL_MEMBERS(StravaMessage)
CV_FAMILY_DEFINE_SPECIAL_MEMBERS(KelvoMessage)
CV_FAMILY_DEFINE_SPECIAL_MEMBERS(AnimationTrackMessage)
CV_FAMILY_DEFINE_SPECIAL_MEMBERS(SettingsMessage)
CV_FAMILY_DEFINE_SPECIAL_MEMBERS(UpdaterMessage)
CV_FAMILY_DEFINE_SPECIAL_MEMBERS(SegmentMessage)
CV_FAMILY_DEFINE_SPECIAL_MEMBERS(LegalAction)

}  // namespace corvanta::app
