#pragma once
// A loaded 360 recording: its rig, shared read-only by messages, state and background jobs.
#include <memory>

#include "panoweld/rig/rig.h"

namespace corvanta::app {

using SharedRecording360 = std::shared_ptr<const panoweld::rig::Rig>;

}  // namespace corvanta::app
