#pragma once
// Looks of the editor's left-rail buttons: the open panel's button, and every other one.
#include "ui/style.h"

namespace corvanta::ui::timeline {

ButtonStyle rail_button_unselected(Status status);
ButtonStyle rail_button_selected(Status status);

}  // namespace corvanta::ui::timeline
