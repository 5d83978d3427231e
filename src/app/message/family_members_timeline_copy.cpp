// Copying TimelineMessage: its 64 alternatives take a file for each copy and a third for the moves
// to stay within a gigabyte of compiler memory.
#include "app/message/message.h"

namespace corvanta::app {

TimelineMessage::TimelineMessage(const TimelineMessage&) = default;

}  // namespace corvanta::app
