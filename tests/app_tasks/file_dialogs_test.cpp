/*
 * Checks file dialogs in two halves without opening one. The first compares each dialog's
 * description with the exact zenity argument vector it produces and checks how proposed file names
 * are cleaned. The second runs dialog tasks with a fake runner and checks that a choice, a cancel
 * or an exception each become exactly one message. Values captured by the callback, such as a clip
 * id, must arrive in every case.
 */
#include "app/tasks/file_dialogs.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <variant>

#include "task_runner.h"

namespace corvanta::app::tasks {
namespace {

struct FilesPicked {
    std::optional<std::vector<fs::path>> paths;
};
struct PathPicked {
    std::optional<fs::path> path;
    std::uint64_t clip_id = 0;
};
using Msg = std::variant<FilesPicked, PathPicked>;

// Records the argument vector and answers with a fixed outcome.
struct FakeRunner {
    // Shared because the runner's lambda keeps its own copy of the pointer: whichever copy runs,
    // the arguments end up where the test can read them through the fake.
    std::shared_ptr<std::vector<std::string>> args = std::make_shared<std::vector<std::string>>();
    // Copied at the moment runner() is called, so it has to be set before that. Left unset, it
    // plays a cancelled dialog.
    std::optional<std::vector<std::string>> answer;
    DialogRunner runner() {
        return [args = args, answer = answer](const ui::FileDialog& d) {
            *args = ui::file_dialog_args(d);
            return answer;
        };
    }
};

// One dialog with its expected key and full command line. The vector is compared as a whole, so
// the order of the arguments matters as well as their presence.
struct DialogRow {
    const char* name;
    DialogSpec spec;
    const char* key;
    std::vector<std::string> expected_args;
};

TEST(FileDialogs, EachDialogBuildsItsArgumentVector) {
    // Each letter is written as a pair so the pattern matches either case: [mM][pP]4 accepts
    // clip.mp4 as well as clip.MP4.
    const std::string video =
        "--file-filter=Video | *.[mM][pP]4 *.[mM][oO][vV] *.[mM][kK][vV] *.[aA][vV][iI] "
        "*.[wW][eE][bB][mM] *.[iI][nN][sS][vV] *.[lL][rR][vV]";
    // The first entry joins all six types, so it is the filter listed first; the other six offer
    // one type each. The rider files row reuses entries 0 to 2 only, which leaves out SRT and the
    // later types as separate filters.
    const std::vector<std::string> telemetry{
        "--file-filter=Telemetry | *.[fF][iI][tT] *.[gG][pP][xX] *.[sS][rR][tT] *.[cC][sS][vV] *.[vV][bB][oO] *.[xX][lL][sS][xX]",
        "--file-filter=FIT Files | *.[fF][iI][tT]",
        "--file-filter=GPX Files | *.[gG][pP][xX]",
        "--file-filter=SRT Files | *.[sS][rR][tT]",
        "--file-filter=RaceBox CSV | *.[cC][sS][vV]",
        "--file-filter=RaceLogic VBO | *.[vV][bB][oO]",
        "--file-filter=Excel | *.[xX][lL][sS][xX]"};
    // The head is taken by value and extended, so the shared telemetry list stays intact for the
    // next row.
    auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const std::string project = "--file-filter=Corvanta Project | *.[cC][vV][pP][rR][oO][jJ]";
    const std::string preset = "--file-filter=Corvanta Layout Preset | *.[cC][vV][lL][aA][yY][oO][uU][tT]";
    // zenity joins several paths with a bar by default, and a bar is legal in a file name, so
    // dialogs with multiple selection ask for a control character between paths.
    const std::string many = "--separator=\x1e";
    // Every save row asks for overwrite confirmation and proposes a name. An export name comes
    // from the track name or the source path when one is given, and is telemetry otherwise. The
    // folder is dropped and the ending follows the chosen format: Morning Ride.fit becomes Morning
    // Ride.csv, and /any/folder/alps.cvproj becomes alps.cvproj. The known export folder gains a
    // trailing slash, which makes zenity open inside it and not select it in its parent.
    std::vector<DialogRow> rows{
        {"video", import_video_dialog(), "import_video", {"zenity", "--file-selection", "--multiple", many, video}},
        {"telemetry", import_telemetry_dialog(), "import_telemetry", with({"zenity", "--file-selection"}, telemetry)},
        {"add track", add_telemetry_track_dialog(), "add_telemetry_track", with({"zenity", "--file-selection"}, telemetry)},
        {"gpx export without track",
         export_telemetry_track_dialog(false, std::nullopt, std::nullopt),
         "export_telemetry_track",
         {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--filename=telemetry.gpx",
          "--file-filter=GPX track | *.[gG][pP][xX]"}},
        {"csv export of a named track",
         export_telemetry_track_dialog(true, std::string("Morning Ride.fit"), std::nullopt),
         "export_telemetry_track",
         {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--filename=Morning Ride.csv",
          "--file-filter=CSV (comma-separated) | *.[cC][sS][vV]"}},
        {"gpx export from the source",
         export_telemetry_track_dialog(false, std::nullopt, std::string("/data/alps.gpx")),
         "export_telemetry_track",
         {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--filename=alps.gpx",
          "--file-filter=GPX track | *.[gG][pP][xX]"}},
        {"open project", open_project_dialog(), "open_project", {"zenity", "--file-selection", project}},
        {"save as untitled",
         save_project_as_dialog(std::nullopt),
         "save_project_as",
         {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--filename=project.cvproj", project}},
        {"save as alps",
         save_project_as_dialog(fs::path("/any/folder/alps.cvproj")),
         "save_project_as",
         {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--filename=alps.cvproj", project}},
        {"rider files",
         rider_files_dialog(),
         "",
         {"zenity", "--file-selection", "--multiple", many, telemetry[0], telemetry[1], telemetry[2]}},
        {"import preset", import_layout_preset_dialog(), "import_layout_preset", {"zenity", "--file-selection", preset}},
        {"export preset",
         export_layout_preset_dialog("Cycling Default"),
         "export_layout_preset",
         {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--filename=Cycling Default.cvlayout", preset}},
        {"replace video",
         replace_clip_video_dialog(),
         "replace_clip_video",
         {"zenity", "--file-selection", "--title=Select replacement video", video}},
        {"export folder known",
         export_folder_dialog(fs::path("/home/u/Videos")),
         "export_folder",
         {"zenity", "--file-selection", "--directory", "--filename=/home/u/Videos/"}},
        {"export folder unknown",
         export_folder_dialog(std::nullopt),
         "export_folder",
         {"zenity", "--file-selection", "--directory"}},
    };
    for (const auto& row : rows) {
        // Puts the row's name into a failure message, since all rows share the two expectations
        // below.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.spec.key, row.key);
        EXPECT_EQ(ui::file_dialog_args(row.spec.dialog), row.expected_args);
    }
}

TEST(FileDialogs, ProposedNamesFromFileContentCannotLeaveTheFolder) {
    // Slashes become underscores and control characters vanish without a replacement. Input with
    // nothing usable left, such as two dots or blanks, gives the fallback. Letters outside ASCII
    // must survive, so the cleaning can't simply drop bytes above 127.
    struct Row {
        std::string in, out;
    } rows[] = {
        {"../../etc/passwd", "_._etc_passwd"}, {"a/b", "a_b"},     {"..", "fallback"},
        {"ride\n\x01name", "ridename"},        {"  ", "fallback"}, {"", "fallback"},
        {"Évora ride", "Évora ride"},
    };
    for (const auto& r : rows) {
        std::string got = safe_file_name(r.in, "fallback");
        EXPECT_EQ(got, r.out) << r.in;
        // Checked apart from the exact text, so a row added later with a wrong expected value
        // still can't let a separator or a pair of dots through.
        EXPECT_EQ(got.find('/'), std::string::npos);
        EXPECT_EQ(got.find(".."), std::string::npos);
    }
    // A track named after a path still proposes a plain name in the chosen folder.
    auto spec = export_layout_preset_dialog("../../x");
    EXPECT_EQ(spec.dialog.default_name, "_._x.cvlayout");
}

TEST(FileDialogs, TaskTurnsTheOutcomeIntoOneMessage) {
    FakeRunner three;
    three.answer = std::vector<std::string>{"/v/a.mp4", "/v/b.MOV", "/v/c.insv"};
    // This callback takes a list of paths, while the replacement dialog's callback further down
    // takes a single one. dialog_task serves both and converts the runner's strings to the type
    // the callback accepts.
    auto t = dialog_task<Msg>(
        import_video_dialog(), [](std::optional<std::vector<fs::path>> p) { return FilesPicked{p}; }, three.runner());
    auto msgs = test::run_jobs(t);
    ASSERT_EQ(msgs.size(), 1u);
    auto& picked = std::get<FilesPicked>(msgs[0]);
    ASSERT_TRUE(picked.paths);
    EXPECT_EQ(*picked.paths, (std::vector<fs::path>{"/v/a.mp4", "/v/b.MOV", "/v/c.insv"}));
    // Position 2 follows the program name and --file-selection, so this shows that the runner
    // received the real import dialog.
    EXPECT_EQ((*three.args)[2], "--multiple");

    FakeRunner cancel;
    auto c = dialog_task<Msg>(
        import_video_dialog(), [](std::optional<std::vector<fs::path>> p) { return FilesPicked{p}; }, cancel.runner());
    auto cm = test::run_jobs(c);
    ASSERT_EQ(cm.size(), 1u);
    EXPECT_FALSE(std::get<FilesPicked>(cm[0]).paths.has_value());  // absent, not an empty list
}

TEST(FileDialogs, CancelStillCarriesTheContextValue) {
    // The clip id is captured by the callback and doesn't pass through the dialog, so it must
    // arrive as 42 whether or not there is a path.
    for (bool cancelled : {true, false}) {
        FakeRunner r;
        if (!cancelled) r.answer = std::vector<std::string>{"/v/new.mp4"};
        const std::uint64_t clip = 42;
        auto t = dialog_task<Msg>(
            replace_clip_video_dialog(),
            [clip](std::optional<fs::path> p) {
                return PathPicked{std::move(p), clip};
            },
            r.runner());
        auto msgs = test::run_jobs(t);
        ASSERT_EQ(msgs.size(), 1u);
        const auto& m = std::get<PathPicked>(msgs[0]);
        EXPECT_EQ(m.clip_id, 42u);
        EXPECT_EQ(m.path.has_value(), !cancelled);
        if (!cancelled) {
            EXPECT_EQ(*m.path, fs::path("/v/new.mp4"));
        }
    }
}

TEST(FileDialogs, FailingDialogAnswersOnceLikeACancel) {
    const std::uint64_t clip = 7;
    // Throws where the fake would return. The task has to absorb this and still call the callback
    // once with no path, so the receiver needs no separate case for a crashed dialog.
    DialogRunner broken = [](const ui::FileDialog&) -> std::optional<std::vector<std::string>> {
        throw std::runtime_error("dialog crashed");
    };
    auto t = dialog_task<Msg>(
        replace_clip_video_dialog(),
        [clip](std::optional<fs::path> p) {
            return PathPicked{std::move(p), clip};
        },
        broken);
    auto msgs = test::run_jobs(t);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_FALSE(std::get<PathPicked>(msgs[0]).path);
    EXPECT_EQ(std::get<PathPicked>(msgs[0]).clip_id, 7u);
}

}  // namespace
}  // namespace corvanta::app::tasks
