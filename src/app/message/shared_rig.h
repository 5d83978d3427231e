#pragma once
// A loaded 360 recording: its rig, shared read-only by messages, state and background jobs. Only
// declared here; code that looks inside includes "panoweld/rig/rig.h".
#include <memory>

namespace panoweld::rig {
class Rig;
}

namespace corvanta::app {

using SharedRecording360 = std::shared_ptr<const panoweld::rig::Rig>;

}  // namespace corvanta::app
