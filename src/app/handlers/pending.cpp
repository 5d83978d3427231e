// Pending handlers: the handlers that later work replaces. Each stub only logs at debug level and
// returns the empty task or nothing. Delete a stub when its real definition lands; this file is
// empty once every handler exists.
#include "app/handlers/animation_tracks.h"
#include "app/handlers/audio.h"
#include "app/handlers/canvas.h"
#include "app/handlers/clips.h"
#include "app/handlers/colors.h"
#include "app/handlers/compare.h"
#include "app/handlers/embedded_telemetry.h"
#include "app/handlers/legal.h"
#include "app/handlers/menu_events.h"
#include "app/handlers/playback.h"
#include "app/handlers/preset.h"
#include "app/handlers/project.h"
#include "app/handlers/segments.h"
#include "app/handlers/settings.h"
#include "app/handlers/sidebar.h"
#include "app/handlers/styles.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/timeline.h"
#include "app/handlers/tour.h"
#include "app/handlers/undo.h"
#include "app/handlers/updater.h"
#include "app/handlers/video_loading.h"
#include "app/project_io/handler_calls.h"
#include "core/log.h"

namespace corvanta::app {

namespace {
constexpr std::string_view kTarget = "corvanta::app::pending";
void pending(std::string_view what) { log::debug(kTarget, "pending handler {}", what); }
Task pending_task(std::string_view what) {
    pending(what);
    return Task::none();
}
}  // namespace

// ---- handlers called by built arms ----





// ---- handlers applying a project calls ----

namespace handlers {
void rebuild_kelvo_overlays(AppState&) { pending("app::handlers::rebuild_kelvo_overlays"); }
}  // namespace handlers





















// ---- clips.h ----
namespace handlers::clips {}  // namespace handlers::clips






}  // namespace corvanta::app

