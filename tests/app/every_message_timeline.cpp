/*
 * Appends one default-built value per variant of the included table, each wrapped in
 * Message::Timeline.
 */
#include "every_message.h"

namespace corvanta::app::testing {

void append_timeline_messages(std::vector<Message>& all) {
#define CV_VARIANT(N, ...) all.push_back(Message::Timeline{TimelineMessage::N{}});
#include "app/message/timeline_message.inc"
#undef CV_VARIANT
}

}  // namespace corvanta::app::testing
