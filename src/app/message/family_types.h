#pragma once
// What every Message family's payloads are made of: the payload and pending types, the gesture
// rows and the family union itself, and the few records several families share.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/camera_moves/move_library.h"
#include "app/message/background_answers.h"
#include "app/message/gesture.h"
#include "app/message/payload_types.h"
#include "app/message/variant_family.h"
#include "app/pending_types.h"
#include "ui/timeline/menu_entry.h"

namespace corvanta::app {

// The timeline's context menu entries travel in the message as the widget built them.
using ui::timeline::TimelineMenuEntry;

// A Shot on the camera lane: its clip and its index in the clip's Shot list.
struct ShotRef {
    ClipId clip = 0;
    std::uint64_t shot = 0;
};

// Task results.
using Recording360Outcome = std::variant<SharedRecording360, std::string>;              // recording or error
using LensAlignmentOutcome = std::variant<std::monostate, LensAlignment, std::string>;  // nothing, alignment, error
using DjiProbeOutcome = std::variant<DjiRoute, DjiMetadata>;

}  // namespace corvanta::app
