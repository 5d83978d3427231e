// Copying TimelineMessage: its 64 alternatives take a file for each copy and a third for the moves
// to stay within a gigabyte of compiler memory.
#include "app/message/message.h"
#include "app/message/variant_family_members.h"

namespace corvanta::app {

CV_FAMILY_DEFINE_COPY_CONSTRUCTOR(TimelineMessage)

}  // namespace corvanta::app
