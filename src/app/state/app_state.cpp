#include "app/state/app_state.h"

#include "compositor/overlay_records/kelvo_records.h"
#include "export/service/export_service.h"
#include "maps/raster_service.h"

namespace corvanta::app {

AppState::AppState() { overlay_canvas.show_settings(document.overlay); }
AppState::AppState(AppState&&) = default;
AppState& AppState::operator=(AppState&&) = default;
AppState::~AppState() = default;

}  // namespace corvanta::app
