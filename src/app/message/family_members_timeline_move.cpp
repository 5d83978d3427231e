// Moving and destroying TimelineMessage.
#include "app/message/message.h"
#include "app/message/variant_family_members.h"

namespace corvanta::app {

CV_FAMILY_DEFINE_MOVE(TimelineMessage)

}  // namespace corvanta::app
