// Copy-assigning TimelineMessage.
#include "app/message/message.h"

namespace corvanta::app {

TimelineMessage& TimelineMessage::operator=(const TimelineMessage&) = default;

}  // namespace corvanta::app
