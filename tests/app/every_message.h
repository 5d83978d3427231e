#pragma once
// Every Message variant default-constructed, with every value of each nested family.
#include <vector>

#include "app/message/message.h"

namespace corvanta::app::testing {

std::vector<Message> every_message();

}  // namespace corvanta::app::testing
