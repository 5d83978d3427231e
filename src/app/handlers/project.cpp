/*
 * Forwards the last step of closing the editor to the crash module.
 */
#include "app/handlers/project.h"

#include "core/log.h"
#include "crash/crash_marker.h"

namespace corvanta::app::startup {

void remove_crash_lock() { crash::remove_crash_lock(); }

}  // namespace corvanta::app::startup
