/*
 * Fetches the export routines on the first call and hands later callers shared ownership of the
 * same instance.
 */
#include "compositor/headless/readout_routines.h"

#include "compositor/renders/export_routines.h"

namespace corvanta::compositor::headless {

std::shared_ptr<const ReadoutRoutines> default_readout_routines() {
    static const std::shared_ptr<const ReadoutRoutines> routines = renders::export_readout_routines();
    return routines;
}

}  // namespace corvanta::compositor::headless
