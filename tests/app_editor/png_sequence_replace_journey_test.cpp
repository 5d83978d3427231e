// A PNG sequence exported twice under one folder name from File > Export Video...: the dialog asks
// before it replaces the folder, its Cancel writes nothing, its Replace writes the new sequence
// whole over the old one and keeps the user's own files, and a cancel part-way through a replace
// keeps the old sequence as it was.
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/stat.h>

#include "app/state/export_session_state.h"
#include "dialog_export.h"
#include "export_driving.h"
#include "journey_steps.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;
namespace access = ::corvanta::testing;

constexpr const char* kPng = "Overlay Only - PNG Sequence (Alpha)";

// A file of a folder as the test tells them apart: which file it is (a file moved in is another)
// and what it holds.
struct Held {
    ino_t file = 0;
    std::uintmax_t size = 0;
    bool png = false;
    std::string text;  // of a small file that is not a picture
    bool operator==(const Held&) const = default;
};

std::map<std::string, Held> contents(const fs::path& folder) {
    std::map<std::string, Held> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        Held h{st.st_ino, static_cast<std::uintmax_t>(st.st_size), false, {}};
        std::ifstream in(e.path(), std::ios::binary);
        std::string head(8, '\0');
        in.read(head.data(), 8);
        h.png = in && head.rfind("\x89PNG", 0) == 0;
        if (!h.png && S_ISREG(st.st_mode) && st.st_size < 64) {
            std::ifstream again(e.path());
            std::getline(again, h.text);
        }
        out[e.path().filename().string()] = h;
    }
    return out;
}

std::string run_process_text(const std::vector<std::string>& argv) {
    auto r = platform::run_process(argv);
    return r && r->exit_code == 0 ? r->stdout_text : std::string();
}

std::size_t frames_in(const std::map<std::string, Held>& files) {
    return static_cast<std::size_t>(
        std::count_if(files.begin(), files.end(), [](const auto& f) { return f.first.rfind("frame_", 0) == 0 && f.second.png; }));
}

class PngReplaceJourney : public ScriptedExports {
protected:
    PngReplaceJourney() : ScriptedExports(4, 640, 360) {}
    void TearDown() override {
        editor.reset();
        ScriptedExports::TearDown();
    }

    // An editor exporting into a fresh folder of `name`, the clip of 4 s and its ride opened, and
    // an overlay-only PNG sequence of them exported once from File > Export Video... (120 frames);
    // the dialog is closed again.
    fs::path first_sequence(const std::string& name) {
        const fs::path folder = test_home() / name;
        fs::remove_all(folder);
        editor.emplace(journey_editor(opener, quick_exports_into(folder)));
        JourneyDriver& d = *editor;
        open_clip_and_ride(d, zenity, grey_clip(name + ".mp4", 4), make_gpx(name + ".gpx", 60));
        EXPECT_TRUE(click_menu(d, "File", "Export Video..."));
        EXPECT_TRUE(choose(d, "export_format", kPng));
        std::string failure;
        const fs::path made = export_ended(d, failure);
        EXPECT_FALSE(made.empty()) << failure;
        EXPECT_TRUE(d.click("Done"));
        if (!made.empty()) {
            EXPECT_EQ(frames_in(contents(made)), 120u);  // 4 s at 30 frames a second
        }
        return made;
    }

    std::optional<JourneyDriver> editor;

    // File > Export Video... again, the same folder name: Export asks before it goes on.
    void ask_again(JourneyDriver& d) {
        ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
        EXPECT_TRUE(d.find("Folder already exists, files may be overwritten"));
        ASSERT_TRUE(d.click("export_start"));
        ASSERT_TRUE(d.find("File Already Exists"));
    }
};

TEST_F(PngReplaceJourney, ReplaceWritesTheNewSequenceWholeAndKeepsTheUsersFiles) {
    const fs::path sequence = first_sequence("png_replace");
    ASSERT_FALSE(sequence.empty());
    JourneyDriver& d = *editor;
    std::ofstream(sequence / "notes.txt") << "mine";
    const auto before = contents(sequence);

    // The question's Cancel: back to the dialog, nothing written.
    ask_again(d);
    ASSERT_TRUE(d.click("export_overwrite_cancel"));
    EXPECT_TRUE(d.find("export_start"));
    EXPECT_FALSE(access::export_running(d.state()));
    EXPECT_EQ(contents(sequence), before);

    // Replace, at 24 frames a second: 96 new frames, the old ones beyond them gone, the note kept.
    ASSERT_TRUE(choose(d, "export_fps", "24 fps"));
    ASSERT_TRUE(d.click("export_start"));
    ASSERT_TRUE(d.click("export_overwrite_replace"));
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return access::export_running(s); }, 5s));
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return !access::export_running(s); }, corvanta::testing::kHangGuard));
    std::string failure;
    EXPECT_EQ(access::completed_export(d.state(), failure), sequence) << failure;
    EXPECT_TRUE(d.find("Export Complete"));
    const auto after = contents(sequence);
    EXPECT_EQ(after.size(), 96u + 1u);
    EXPECT_EQ(frames_in(after), 96u);
    for (int i = 0; i < 96; ++i) {
        const std::string name = fmt::format("frame_{:05}.png", i);
        EXPECT_NE(after.at(name).file, before.at(name).file) << name << " is still the old frame";
    }
    EXPECT_EQ(after.at("notes.txt"), before.at("notes.txt"));
    EXPECT_EQ(after.at("notes.txt").text, "mine");
    EXPECT_FALSE(after.count("frame_00096.png"));
    EXPECT_EQ(run_process_text({"ffprobe", "-v", "error", "-show_entries", "stream=width,height,pix_fmt", "-of", "csv=p=0",
                                (sequence / "frame_00095.png").string()}),
              "1280,720,rgba\n");
}

TEST_F(PngReplaceJourney, ACancelPartWayThroughAReplaceKeepsTheOldSequence) {
    const fs::path sequence = first_sequence("png_replace_cancel");
    ASSERT_FALSE(sequence.empty());
    JourneyDriver& d = *editor;
    const auto before = contents(sequence);

    ask_again(d);
    ASSERT_TRUE(d.click("export_overwrite_replace"));
    ASSERT_TRUE(run_until(
        d,
        [](const AppState& s) {
            const auto* r = s.export_session.status.get_if<ExportRunStatus::Running>();
            return (r && r->current_frame >= 20) || !access::export_running(s);
        },
        60s));
    ASSERT_TRUE(access::export_running(d.state())) << "the replace ended before it could be cancelled";
    ASSERT_TRUE(d.click("Cancel"));
    EXPECT_TRUE(d.find("Export Cancelled"));

    // The export winds down on its own thread; then the folder is as it was.
    bool same = false;
    for (int i = 0; i < 500 && !(same = contents(sequence) == before); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(same) << contents(sequence).size() << " files";
}

}  // namespace
}  // namespace corvanta::app
