#pragma once
// The labelled copy of the editable state that the undo stack keeps. The editing handlers grow
// the captured part as their state lands; the stack only moves snapshots.
#include <string>
#include <vector>

#include "timeline/clip.h"

namespace corvanta::app {

struct UndoSnapshot {
    std::string label;
    std::vector<timeline::Clip> clips;
    double playhead_time = 0.0;
    double telemetry_offset = 0.0;
};

}  // namespace corvanta::app
