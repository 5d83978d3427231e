#pragma once
// Every Message variant default-constructed, with every value of each nested family.
#include <vector>

#include "app/message/message.h"

namespace corvanta::app::testing {

std::vector<Message> every_message();

// The two halves of every_message(), in declaration order: the top-level variants, then the
// values of the nested families.
void append_top_level_messages(std::vector<Message>& all);
void append_family_messages(std::vector<Message>& all);
// append_family_messages() in three parts, each built in its own file: the families from Playback
// to Compare, from Settings to Canvas, and the Timeline family.
void append_playback_to_compare_messages(std::vector<Message>& all);
void append_settings_to_canvas_messages(std::vector<Message>& all);
void append_timeline_messages(std::vector<Message>& all);

}  // namespace corvanta::app::testing
