#pragma once
// The follow-up work an update returns.
#include "app/message/message.h"
#include "ui/task.h"

namespace corvanta::app {

using Task = ui::Task<Message>;

}  // namespace corvanta::app
