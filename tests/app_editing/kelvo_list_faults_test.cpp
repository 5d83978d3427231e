// A Kelvo overlay or timeline clip whose text does not parse (nested past the reader's allowance,
// a number out of range, a lone surrogate) is kept aside: the project opens with everything else,
// and the entry is written back as it was at the next save.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "app/handlers/video_loading.h"
#include "app/state/app_shell_state.h"
#include "app/update.h"
#include "app_editor/editor_fixtures.h"
#include "common/finish_tasks.h"
#include "compositor/overlay_records/kelvo_records.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// Binary mode keeps the bytes as written, which the verbatim searches below rely on. A file that
// cannot be opened gives an empty string.
std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream is a temporary, so it is flushed and closed when the statement ends, before a load
// reads the file.
void write_text(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The brackets balance, so depth is the only fault: nested(3) gives "[[[]]]".
std::string nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

constexpr const char* kGoodOverlay =
    R"({"id": "good", "definition": {"schema_version": 1, "metadata": {"name": "Good"},
        "layers": [{"id": "t1", "type": "text", "text": "Hi"}]}})";
// Names the overlay "good" and its layer "t1", so both ends of the reference exist once the two
// are in the same project.
constexpr const char* kGoodClip =
    R"({"overlay_id": "good", "clip": {"id": "c1", "target_type": "layer", "layer": "t1", "start_seconds": 0.5, "duration_seconds": 2}})";

// Each case saves a plain project, splices good and bad entries into its text, opens it, saves it
// under a second name and opens that copy too.
TEST(KelvoListFaults, AnEntryThatDoesNotParseIsKeptAsideAndTheRestOpens) {
    const struct {
        const char* name;
        std::string fault;
    } cases[] = {
        {"125 levels of nesting", nested(125)},
        {"a number out of range", "[1e999]"},
        {"a lone trailing surrogate", R"("\uDC00")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fault replaces only the definition, so the entry's id and outer braces stay
        // readable. The exact text is kept for the search in the saved file.
        const std::string bad_overlay = R"({"id": "bad", "definition": )" + c.fault + "}";
        const std::string bad_clip = R"({"overlay_id": "good", "clip": )" + c.fault + "}";

        AppState s = editor_state();
        s.shell.show_legal_dialog = false;
        video_loading::handle_video_files_selected(s, PathList{make_clip("kelvo_faults.mp4", 1)});
        const fs::path file = test_home() / "Kelvo Faults.cvproj";
        (void)corvanta::testing::finish_tasks(
            s, update_dispatch(s, Message::Project{ProjectMessage::SaveAsPathSelected{file}}));  // the write runs here
        std::string text = read_text(file);
        const std::string section = "\"overlay\": {";
        const auto at = text.find(section);
        // The insertion point is computed from this position, so a project written with other
        // spacing has to stop the test here.
        ASSERT_NE(at, std::string::npos);
        // The lists become the first members of the overlay object, and the trailing comma joins
        // them to those already there. The bad overlay follows the good one while the bad clip
        // precedes its good one, so entries on either side of a fault must survive.
        text.insert(at + section.size(), "\"kelvo_overlays\": [" + std::string(kGoodOverlay) + ", " + bad_overlay +
                                             "], \"kelvo_timeline_clips\": [" + bad_clip + ", " + kGoodClip + "],");
        write_text(file, text);

        // Opened as the Open dialog's answer.
        AppState opened = editor_state();
        opened.shell.show_legal_dialog = false;
        (void)corvanta::testing::finish_tasks(
            opened, update_dispatch(opened, Message::Project{ProjectMessage::ProjectFileSelected{file}}));
        ASSERT_EQ(opened.screen, Screen::Editor);
        ASSERT_EQ(opened.document.timeline.clips.size(), 1u);
        // The size checks are assertions because items[0] is read right after them.
        ASSERT_EQ(opened.document.kelvo_overlays.items.size(), 1u);
        EXPECT_EQ(opened.document.kelvo_overlays.items[0].id, "good");
        EXPECT_EQ(opened.document.kelvo_overlays.set_aside.size(), 1u);
        ASSERT_EQ(opened.document.kelvo_timeline_clips.items.size(), 1u);
        EXPECT_EQ(opened.document.kelvo_timeline_clips.items[0].clip.id, "c1");
        EXPECT_EQ(opened.document.kelvo_timeline_clips.set_aside.size(), 1u);

        // Saved again: both entries go back as they were read, and the file opens again.
        const fs::path again = test_home() / "Kelvo Faults Again.cvproj";
        (void)corvanta::testing::finish_tasks(
            opened, update_dispatch(opened, Message::Project{ProjectMessage::SaveAsPathSelected{again}}));
        const std::string saved = read_text(again);
        // Searches for the whole entry, spacing included, so one that was parsed and written out
        // in another form would not match.
        EXPECT_NE(saved.find(bad_overlay), std::string::npos);
        EXPECT_NE(saved.find(bad_clip), std::string::npos);
        AppState reopened = editor_state();
        reopened.shell.show_legal_dialog = false;
        (void)corvanta::testing::finish_tasks(
            reopened, update_dispatch(reopened, Message::Project{ProjectMessage::ProjectFileSelected{again}}));
        ASSERT_EQ(reopened.screen, Screen::Editor);
        EXPECT_EQ(reopened.document.kelvo_overlays.items.size(), 1u);
        // A second load must set the same entries aside again, which shows that saving put them
        // back in their lists.
        EXPECT_EQ(reopened.document.kelvo_overlays.set_aside.size(), 1u);
        EXPECT_EQ(reopened.document.kelvo_timeline_clips.set_aside.size(), 1u);
    }
}

// A list whose own text is broken is still the project's fault: that is no entry to keep.
TEST(KelvoListFaults, AListThatIsNotWellFormedStillFailsTheLoad) {
    AppState s = editor_state();
    s.shell.show_legal_dialog = false;
    video_loading::handle_video_files_selected(s, PathList{make_clip("kelvo_broken.mp4", 1)});
    const fs::path file = test_home() / "Kelvo Broken.cvproj";
    (void)corvanta::testing::finish_tasks(
        s, update_dispatch(s, Message::Project{ProjectMessage::SaveAsPathSelected{file}}));  // the write runs here
    std::string text = read_text(file);
    const std::string section = "\"overlay\": {";
    // The stray 1 after "x" breaks the grammar itself, unlike the faults above, which are valid
    // JSON text.
    text.insert(text.find(section) + section.size(), R"("kelvo_overlays": [{"id": "x" 1}],)");
    write_text(file, text);
    AppState opened = editor_state();
    opened.shell.show_legal_dialog = false;
    (void)corvanta::testing::finish_tasks(opened,
                                          update_dispatch(opened, Message::Project{ProjectMessage::ProjectFileSelected{file}}));
    // The same message brings the first test to Screen::Editor, so any other screen here means
    // that the project did not open.
    EXPECT_NE(opened.screen, Screen::Editor);
}

}  // namespace
}  // namespace corvanta::app
