#pragma once
// The export a journey starts from the menu, its file kept aside for the next one.
#include <chrono>
#include <filesystem>

#include "app/state/export_session_state.h"
#include "export_driving.h"
#include "menu_driving.h"

namespace corvanta::app::editor_testing {

// File > Export Video..., started with the dialog's Export button; the file once written, moved to
// `keep` so the next export does not meet it. Empty when no file was written.
inline fs::path export_video(Driver& d, const fs::path& keep) {
    EXPECT_TRUE(click_menu(d, "File", "Export Video..."));
    const fs::path written = export_from_dialog(d);
    if (written.empty()) return {};
    fs::rename(written, keep);
    d.click("Done");
    run_until(
        d, [](const AppState& s) { return !s.export_session.dialog; }, std::chrono::seconds(2));
    return keep;
}

}  // namespace corvanta::app::editor_testing
