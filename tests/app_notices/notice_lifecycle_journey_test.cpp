// A notice tells what is on screen now: one about a project goes when the project closes (File >
// New, another opened), one about a file when no clip holds the file any more, one about a file the
// project refused when another video joins it, and a notice about the project opened comes again
// when it is opened again.
#include <fstream>
#include <gtest/gtest.h>

#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/camera_recording.h"
#include "app_editor/editor_gestures.h"
#include "app_editor/journey_editor.h"
#include "app_editor/journey_steps.h"
#include "app_editor/menu_driving.h"
#include "video/two_lens_recording.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

// Every notice the window holds: the one shown and the lasting ones it covers.
std::vector<std::string> notices(const AppState& s) {
    std::vector<std::string> out;
    if (s.editor.status_notice) out.push_back(s.editor.status_notice->text);
    for (const auto& n : s.editor.notices_behind) out.push_back(n.text);
    return out;
}
bool any_notice_holds(const AppState& s, std::string_view text) {
    const auto all = notices(s);
    return std::any_of(all.begin(), all.end(), [&](const std::string& n) { return n.find(text) != std::string::npos; });
}

struct NoticeLifecycle : ::testing::Test {
    std::shared_ptr<ScriptedOpener> opener = [] {
        auto o = std::make_shared<ScriptedOpener>();
        o->duration = 10;
        return o;
    }();
    FakeZenity zenity;
    JourneyDriver d{journey_editor(opener)};

    void open_project(const fs::path& file) {
        zenity.answer_project(file);
        ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
        // Work left unsaved is let go when the open asks about it.
        ASSERT_TRUE(
            run_until(d, [&](const AppState& s) { return s.lifecycle.show_unsaved_dialog || s.lifecycle.project_path == file; }));
        if (d.state().lifecycle.show_unsaved_dialog) {
            ASSERT_TRUE(d.click("unsaved.dont_save"));
        }
        ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.lifecycle.project_path == file && !s.lifecycle.opening; }));
    }
    void save_as(const fs::path& file) {
        zenity.answer_save(file);
        ASSERT_TRUE(click_menu(d, "File", "Save As..."));
        ASSERT_TRUE(run_until(d, [&](const AppState& s) { return fs::exists(file) && !s.lifecycle.has_unsaved_changes; }));
    }
    void open_video(const fs::path& file) {
        zenity.answer_video(file);
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(run_until(d, [&](const AppState& s) {
            return std::any_of(s.document.timeline.clips.begin(), s.document.timeline.clips.end(),
                               [&](const auto& c) { return c.path == file; });
        }));
    }
    void new_project() {
        ASSERT_TRUE(click_menu(d, "File", "New Project"));
        if (d.find("Don't Save")) {
            ASSERT_TRUE(d.click("Don't Save"));
        }
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Welcome; }));
    }
};

TEST_F(NoticeLifecycle, AMissingFilesNoticeGoesWhenAWholeProjectOpens) {
    const fs::path gone = make_clip("lifecycle_gone.mp4", 10), whole = make_clip("lifecycle_whole.mp4", 10);
    ASSERT_FALSE(gone.empty());
    ASSERT_FALSE(whole.empty());
    const fs::path missing_project = test_home() / "Missing Media.cvproj", whole_project = test_home() / "Whole.cvproj";
    open_video(gone);
    save_as(missing_project);
    new_project();
    open_video(whole);
    save_as(whole_project);
    fs::rename(gone, gone.string() + ".away");

    open_project(missing_project);
    ASSERT_TRUE(any_notice_holds(d.state(), "Missing files: lifecycle_gone.mp4")) << ::testing::PrintToString(notices(d.state()));
    open_project(whole_project);
    d.advance(500ms, 50ms);
    EXPECT_TRUE(notices(d.state()).empty()) << ::testing::PrintToString(notices(d.state()));
    fs::rename(gone.string() + ".away", gone);
}

TEST_F(NoticeLifecycle, ALensNoticeGoesWithItsFileAndComesBackWithItsProject) {
    const fs::path damaged = test::two_lens_recording(test_home() / "VID_20250801_090000_00_011.insv", 10,
                                                      test::LensCoding::X264Default, {{1, 3.0, std::nullopt}});
    const fs::path other =
        test::two_lens_recording(test_home() / "VID_20250801_093000_00_012.insv", 10, test::LensCoding::X264Default);
    ASSERT_FALSE(damaged.empty());
    ASSERT_FALSE(other.empty());
    append_camera_trailer(damaged);
    append_camera_trailer(other);
    const std::string told = "\"VID_20250801_090000_00_011.insv\": the rear lens cannot be decoded";
    const auto told_now = [&](const AppState& s) { return any_notice_holds(s, told); };
    const fs::path project = test_home() / "Damaged Lens.cvproj";

    open_video(damaged);
    ASSERT_TRUE(run_until(d, told_now, 60s));
    save_as(project);

    // File > New: the notice goes with the project.
    new_project();
    EXPECT_FALSE(told_now(d.state())) << ::testing::PrintToString(notices(d.state()));
    // Open Video of another recording: its picture shows without the old file's notice, once its
    // own check has answered.
    open_video(other);
    ASSERT_TRUE(run_until(
        d, [&](const AppState& s) { return s.camera.lens_damage.contains(other); }, 60s));
    EXPECT_FALSE(told_now(d.state())) << ::testing::PrintToString(notices(d.state()));

    // Open Project of the project that holds the file: the notice comes again.
    open_project(project);
    ASSERT_TRUE(run_until(d, told_now, 60s)) << ::testing::PrintToString(notices(d.state()));
    // The clip removed from its menu on the timeline, opened near its start (the long notice lies
    // over the middle of the window's foot): the notice goes with the file.
    d.click(timeline_point(d, 0.3, 48), ui::MouseButton::Right);
    ASSERT_TRUE(d.click("Delete Clip"));
    confirm_removal(d);
    if (HasFatalFailure()) return;
    d.advance(300ms, 50ms);
    EXPECT_FALSE(told_now(d.state())) << ::testing::PrintToString(notices(d.state()));
}

TEST_F(NoticeLifecycle, ARefusedRecordingsNoticeGoesWhenAnotherVideoOpensOrTheProjectCloses) {
    // The scripted player refuses files named "broken", as the player refuses a file it cannot load.
    const fs::path refused = test::two_lens_recording(test_home() / "VID_broken_00_021.insv", 5, test::LensCoding::X264Default);
    const fs::path first = make_clip("lifecycle_first.mp4", 10), next = make_clip("lifecycle_next.mp4", 10);
    ASSERT_FALSE(refused.empty());
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(next.empty());
    const auto refusal_shown = [](const AppState& s) { return any_notice_holds(s, "Invalid data found"); };
    // Open Video on the welcome screen, the Files tab's Add Clip in the editor.
    const auto button = [&] { return d.state().screen == Screen::Welcome ? "Open Video" : "+ Add Clip"; };
    const auto refuse = [&] {
        zenity.answer_video(refused);
        ASSERT_TRUE(d.click(button()));
        ASSERT_TRUE(run_until(d, refusal_shown, 30s));
        d.advance(12s, 100ms);
        ASSERT_TRUE(refusal_shown(d.state())) << "the notice went by itself";
    };

    // Refused on the welcome screen, then another video opened.
    refuse();
    if (HasFatalFailure()) return;
    open_video(first);
    d.advance(300ms, 50ms);
    EXPECT_FALSE(refusal_shown(d.state())) << ::testing::PrintToString(notices(d.state()));

    // Refused as a clip of the open project, then another clip added.
    refuse();
    if (HasFatalFailure()) return;
    zenity.answer_video(next);
    ASSERT_TRUE(d.click(button()));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
    d.advance(300ms, 50ms);
    EXPECT_FALSE(refusal_shown(d.state())) << ::testing::PrintToString(notices(d.state()));

    // Refused, then File > New.
    refuse();
    if (HasFatalFailure()) return;
    new_project();
    EXPECT_FALSE(refusal_shown(d.state())) << ::testing::PrintToString(notices(d.state()));
}


// A notice over a lasting one of another length, and the lasting one back when it has passed: the
// window repaints the card that goes and the card that comes, icons and close button included, or
// the old card's icon and close button stay on screen beside the new text.
TEST_F(NoticeLifecycle, ANoticeOfAnotherLengthRepaintsTheCardItReplaces) {
    const fs::path not_a_ride = test_home() / "not_a_ride.mp4", cut_project = test_home() / "Cut Short.cvproj";
    std::ofstream(not_a_ride) << "no ride in here";
    std::ofstream(cut_project) << R"({"version": "2.0", "name": "Cut)";
    const auto shown = [&](std::string_view start) {
        return [start](const AppState& s) { return s.editor.status_notice && s.editor.status_notice->text.starts_with(start); };
    };
    // Repainted: the whole window, or areas holding where the card was and where it is.
    const auto repainted = [](const ui::ViewDamage& damage, const ui::Rect& r) {
        return damage.whole || std::any_of(damage.areas.begin(), damage.areas.end(), [&](const ui::Rect& a) {
                   return r.x >= a.x && r.y >= a.y && r.right() <= a.right() && r.bottom() <= a.bottom();
               });
    };

    zenity.answer_telemetry(not_a_ride);
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, shown("This telemetry file type is not supported")));
    d.advance(300ms, 50ms);
    ASSERT_TRUE(shown("This telemetry file type is not supported")(d.state())) << "a lasting notice";
    const ui::Rect lasting = d.find("toast")->bounds;

    // Opened by its key, so that no menu repaints the window meanwhile.
    zenity.answer_project(cut_project);
    (void)d.runtime().take_view_damage();
    d.key('o', ui::Modifiers{.ctrl = true});
    ASSERT_TRUE(run_until(d, shown("Failed to open project")));
    const ui::Rect passing = d.find("toast")->bounds;
    ASSERT_NE(lasting.width, passing.width);
    const ui::ViewDamage covered = d.runtime().take_view_damage();
    EXPECT_TRUE(repainted(covered, lasting)) << "the lasting card under the new one";
    EXPECT_TRUE(repainted(covered, passing)) << "the new card";

    ASSERT_TRUE(run_until(d, shown("This telemetry file type is not supported"), 10s));
    const ui::ViewDamage back = d.runtime().take_view_damage();
    EXPECT_TRUE(repainted(back, passing)) << "the card that passed";
    EXPECT_TRUE(repainted(back, d.find("toast")->bounds)) << "the lasting card back";
}

}  // namespace
}  // namespace corvanta::app
