// Copy-assigning TimelineMessage.
#include "app/message/message.h"
#include "app/message/variant_family_members.h"

namespace corvanta::app {

CV_FAMILY_DEFINE_COPY_ASSIGNMENT(TimelineMessage)

}  // namespace corvanta::app
