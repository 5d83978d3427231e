#pragma once
// The returning user's saved choices put back as they were when a journey ends: the journeys of a
// process share its home, and one that turns on auto-sync, another unit system or several rides
// would otherwise start the next journey with them.
#include "preferences/preferences_file.h"

namespace corvanta::app::editor_testing {

class KeptPreferences {
public:
    KeptPreferences() {
        if (auto p = preferences::load_preferences()) before_ = std::move(*p);
    }
    ~KeptPreferences() {
        auto p = preferences::load_preferences();
        if (!p) return;
        p->ui.auto_sync_on_import = before_.ui.auto_sync_on_import;
        p->ui.unit_system = before_.ui.unit_system;
        p->labs.multi_track_telemetry = before_.labs.multi_track_telemetry;
        (void)preferences::save_preferences(*p);
    }
    KeptPreferences(const KeptPreferences&) = delete;
    KeptPreferences& operator=(const KeptPreferences&) = delete;

private:
    preferences::AppPreferences before_{};
};

}  // namespace corvanta::app::editor_testing
