/*
 * Supplies the value-initialised overlay layout used when there is no telemetry.
 */
#include "app/pending_types.h"

namespace corvanta::app {

OverlayLayout no_telemetry_default_layout() { return {}; }

}  // namespace corvanta::app
