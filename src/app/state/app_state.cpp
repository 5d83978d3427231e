#include "app/state/app_state.h"

namespace corvanta::app {

AppState::AppState(AppState&&) = default;
AppState& AppState::operator=(AppState&&) = default;
AppState::~AppState() = default;

}  // namespace corvanta::app
