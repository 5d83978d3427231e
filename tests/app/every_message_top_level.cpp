#include "every_message.h"

namespace corvanta::app::testing {

// Read from the message table itself, one value per variant.
void append_top_level_messages(std::vector<Message>& all) {
#define CV_VARIANT(N, ...) all.push_back(Message::N{});
#include "app/message/message_list.inc"
#undef CV_VARIANT
}

}  // namespace corvanta::app::testing
