// What the export dialog keeps from one export to the next, as a user sets it: a name typed for
// the MP4 form is the PNG form's next time, and the speed is kept as the quality is, also in the
// next run of the program.
#include <gtest/gtest.h>

#include "app/state/export_session_state.h"
#include "dialog_export.h"
#include "export_driving.h"
#include "journey_steps.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

constexpr const char* kPng = "Overlay Only - PNG Sequence (Alpha)";

// The text a field shows.
std::string field(Driver& d, std::string_view id) {
    const ui::Node* n = d.find(id);
    return n ? n->value : std::string();
}

// The option a pick list shows as chosen.
std::string chosen(Driver& d, std::string_view id) {
    const ui::Node* n = d.find(id);
    return n && n->selected && *n->selected < n->options.size() ? n->options[*n->selected] : std::string();
}

std::size_t files_in(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}));
}

class ExportMemoryJourney : public ScriptedExports {
protected:
    ExportMemoryJourney() : ScriptedExports(2, 640, 360) {}
};

TEST_F(ExportMemoryJourney, ATypedNameAndTheSpeedAreKeptForTheNextExport) {
    const fs::path folder = test_home() / "export_memory";
    fs::remove_all(folder);
    {
        JourneyDriver d(journey_editor(opener, quick_exports_into(folder)));
        open_clip_and_ride(d, zenity, grey_clip("export_memory.mp4", 2), make_gpx("export_memory.gpx", 60));
        ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
        ASSERT_TRUE(d.click("export_filename"));
        d.key(ui::keys::End);
        for (std::size_t i = d.state().export_session.dialog->file_name.size(); i > 0; --i) d.key(ui::keys::Backspace);
        d.type("hill climb");
        ASSERT_TRUE(choose(d, "export_speed", "4x"));
        const fs::path video = export_from_dialog(d);
        EXPECT_EQ(video, folder / "hill climb.mp4");
        ASSERT_TRUE(d.click("Done"));

        // Next time: the PNG form with the name typed and the speed chosen.
        ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
        EXPECT_EQ(field(d, "export_filename"), "hill climb");
        EXPECT_EQ(chosen(d, "export_speed"), "4x");
        ASSERT_TRUE(choose(d, "export_format", kPng));
        EXPECT_EQ(field(d, "export_filename"), "hill climb");
        const fs::path sequence = export_from_dialog(d);
        EXPECT_EQ(sequence, folder / "hill climb");
        EXPECT_EQ(files_in(sequence), 15u);  // 2 s at 30 frames a second, four times as fast
        ASSERT_TRUE(d.click("Done"));
    }
    // The next run of the program, with the preferences the first one saved: the speed as it was,
    // the name the project's own again.
    JourneyDriver d(journey_editor(opener));
    open_clip_and_ride(d, zenity, grey_clip("export_memory.mp4", 2), make_gpx("export_memory.gpx", 60));
    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    EXPECT_EQ(chosen(d, "export_speed"), "4x");
    EXPECT_EQ(field(d, "export_filename").rfind("corvanta_export_", 0), 0u) << field(d, "export_filename");
}

}  // namespace
}  // namespace corvanta::app
