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
#include "app/handlers/kelvo_inspector.h"
#include "app/handlers/legal.h"
#include "app/handlers/menu_events.h"
#include "app/handlers/playback.h"
#include "app/handlers/preset.h"
#include "app/handlers/project.h"
#include "app/handlers/segments.h"
#include "app/handlers/settings.h"
#include "app/handlers/sidebar.h"
#include "app/handlers/strava.h"
#include "app/handlers/styles.h"
#include "app/handlers/sync.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/tilemap.h"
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


namespace handlers::strava {
namespace oauth {
void connect(AppState&) { pending("app::handlers::strava::oauth::connect"); }
void disconnect(AppState&) { pending("app::handlers::strava::oauth::disconnect"); }
}  // namespace oauth
namespace activities {
void load_activity(AppState&, std::uint64_t) { pending("app::handlers::strava::activities::load_activity"); }
void previous_month(AppState&) { pending("app::handlers::strava::activities::previous_month"); }
void next_month(AppState&) { pending("app::handlers::strava::activities::next_month"); }
void load_more_activities(AppState&) { pending("app::handlers::strava::activities::load_more_activities"); }
void load_activities_for_month(AppState&) { pending("app::handlers::strava::activities::load_activities_for_month"); }
}  // namespace activities
namespace sync {
void sync_ftp_from_strava(AppState&) { pending("app::handlers::strava::sync::sync_ftp_from_strava"); }
}  // namespace sync
namespace progress {
void poll_strava_events(AppState&) { pending("app::handlers::strava::progress::poll_strava_events"); }
}  // namespace progress
void cancel_strava_operation(AppState&) { pending("app::handlers::strava::cancel_strava_operation"); }
}  // namespace handlers::strava



// ---- handlers applying a project calls ----

namespace handlers {
void rebuild_kelvo_overlays(AppState&) { pending("app::handlers::rebuild_kelvo_overlays"); }
void strava::sync::request_athlete_sync(AppState&) { pending("app::handlers::strava::sync::request_athlete_sync"); }
}  // namespace handlers











// ---- sync.h ----

namespace handlers::sync {
Task handle_sync_message(AppState&, SyncMessage) { return pending_task("app::handlers::sync::handle_sync_message"); }

}  // namespace handlers::sync



// ---- tilemap.h ----
namespace handlers::tilemap {
void handle_tile_result(AppState&) { pending("app::handlers::tilemap::handle_tile_result"); }

}  // namespace handlers::tilemap





// ---- kelvo_inspector.h ----
namespace handlers::kelvo_inspector {
void handle_kelvo_message(AppState&, KelvoMessage) { pending("app::handlers::kelvo_inspector::handle_kelvo_message"); }

}  // namespace handlers::kelvo_inspector




// ---- clips.h ----
namespace handlers::clips {}  // namespace handlers::clips





// ---- strava.h ----
namespace handlers::strava {
void import_from_strava(AppState&) { pending("app::handlers::strava::import_from_strava"); }

}  // namespace handlers::strava

}  // namespace corvanta::app

