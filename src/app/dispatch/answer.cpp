// The top-level dispatch: each row of message_list.inc calls the handler it names.
#include "app/dispatch/handlers.h"
#include "app/edits/animation_picker.h"
#include "app/edits/aspect_ratio.h"
#include "app/edits/segment_visibility.h"
#include "app/handlers/animation_tracks.h"
#include "app/handlers/audio.h"
#include "app/handlers/camera.h"
#include "app/handlers/canvas.h"
#include "app/handlers/clips.h"
#include "app/handlers/compare.h"
#include "app/handlers/embedded_telemetry.h"
#include "app/handlers/export.h"
#include "app/handlers/kelvo_inspector.h"
#include "app/handlers/legal.h"
#include "app/handlers/lens_checks.h"
#include "app/handlers/menu_events.h"
#include "app/handlers/playback.h"
#include "app/handlers/preset.h"
#include "app/handlers/profile_builds.h"
#include "app/handlers/project.h"
#include "app/handlers/project_lifecycle.h"
#include "app/handlers/reframe.h"
#include "app/handlers/reframe_jobs.h"
#include "app/handlers/settings.h"
#include "app/handlers/sidebar.h"
#include "app/handlers/strava.h"
#include "app/handlers/styles.h"
#include "app/handlers/sync.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/telemetry_import.h"
#include "app/handlers/tilemap.h"
#include "app/handlers/timeline.h"
#include "app/handlers/tour.h"
#include "app/handlers/undo.h"
#include "app/handlers/updater.h"
#include "app/handlers/video_loading.h"
#include "core/panic.h"

namespace corvanta::app::dispatch {

// The body has no return statement of its own: the included rows are expanded inside this function
// and supply the result, so they can use its parameters and locals.
ArmResult answer(AppState& state, Message&& message) {
    // A named rvalue reference is an lvalue, so this binds to the caller's message without copying
    // or moving it. The name is there for the included text, so renaming it here alone would break
    // the expansion.
    auto& family = message;
// Both macros must be defined before the include, since they tell the shared row template which
// message type and which table to expand.
#define CV_DISPATCH_FAMILY Message
#define CV_DISPATCH_TABLE "app/message/message_list.inc"
#include "app/dispatch/family_rows.inc"
}

}  // namespace corvanta::app::dispatch
