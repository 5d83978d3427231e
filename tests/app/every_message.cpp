#include "every_message.h"

namespace corvanta::app::testing {

// The values are built in two files, each compiled in well under a gigabyte: one function
// constructing every alternative of the 358-way Message took 1.6 GB.
std::vector<Message> every_message() {
    std::vector<Message> all;
    append_top_level_messages(all);
    append_family_messages(all);
    return all;
}

}  // namespace corvanta::app::testing
