#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <variant>

#include "ui/application.h"
#include "ui/dialogs.h"
#include "common/process_watch.h"
#include "ui/testing/harness.h"

namespace corvanta::ui {
namespace {

TEST(Dialogs, ArgumentVectors) {
    struct Case {
        const char* name;
        FileDialog dialog;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"open several videos",
         {DialogMode::OpenMany, {{"Video", {"mp4", "MOV"}}}, std::nullopt, std::nullopt, std::nullopt},
         {"zenity", "--file-selection", "--multiple", "--separator=\x1e", "--file-filter=Video | *.[mM][pP]4 *.[mM][oO][vV]"}},
        {"save with title, folder and proposed name",
         {DialogMode::Save, {{"Corvanta Project", {"cvproj"}}}, "Save as", "/home/me/My Projects", "alps.cvproj"},
         {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--title=Save as",
          "--filename=/home/me/My Projects/alps.cvproj", "--file-filter=Corvanta Project | *.[cC][vV][pP][rR][oO][jJ]"}},
        {"folder ignores filters",
         {DialogMode::Folder, {{"x", {"y"}}}, std::nullopt, "/out", std::nullopt},
         {"zenity", "--file-selection", "--directory", "--filename=/out/"}},
        {"filters keep their order",
         {DialogMode::OpenOne, {{"Telemetry", {"fit", "gpx"}}, {"FIT Files", {"fit"}}}, std::nullopt, std::nullopt, std::nullopt},
         {"zenity", "--file-selection", "--file-filter=Telemetry | *.[fF][iI][tT] *.[gG][pP][xX]", "--file-filter=FIT Files | *.[fF][iI][tT]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(file_dialog_args(c.dialog), c.expected);
    }
    EXPECT_EQ(color_dialog_args("Choose Accent Color", "#00D8FF"),
              (std::vector<std::string>{"zenity", "--color-selection", "--title=Choose Accent Color", "--color=#00D8FF"}));
    EXPECT_EQ(case_insensitive_glob("x2*"), "*.[xX]2[*]");
}

TEST(Dialogs, ColourAnswers) {
    struct Case {
        const char* text;
        std::optional<Rgb8> expected;
    };
    const Case cases[] = {
        {"rgb(255,128,0)\n", Rgb8{255, 128, 0}},
        {"rgba(1, 2, 3, 0.5)", Rgb8{1, 2, 3}},
        {"#ff8000", Rgb8{255, 128, 0}},
        {"rgb(256,0,0)", std::nullopt},
        {"rgb(1,2)", std::nullopt},
        {"#12345", std::nullopt},
        {"", std::nullopt},
        {"banana", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_color_answer(c.text), c.expected);
    }
    EXPECT_EQ(hex_color({255, 128, 0}), "#FF8000");
}

// A stand-in for zenity: prints a fixed answer and exits with a fixed status.
std::string fake_zenity(const std::string& name, const std::string& answer, int status) {
    auto dir = std::filesystem::temp_directory_path() / "corvanta-ui-dialogs";
    std::filesystem::create_directories(dir);
    auto path = dir / name;
    std::ofstream(path) << "#!/bin/sh\nprintf '%s' '" << answer << "'\nexit " << status << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
}

TEST(Dialogs, AnswersCancelAndMissingProgram) {
    FileDialog many{DialogMode::OpenMany, {}, {}, {}, {}};
    auto three = show_file_dialog(many, fake_zenity("many", "/a.mp4\x1e/b c.mov\x1e/d.MP4\n", 0));
    ASSERT_TRUE(three);
    EXPECT_EQ(*three, (std::vector<std::string>{"/a.mp4", "/b c.mov", "/d.MP4"}));
    EXPECT_FALSE(show_file_dialog(many, fake_zenity("cancel", "", 1)));
    EXPECT_FALSE(show_file_dialog(many, "corvanta-no-such-dialog-program"));
    EXPECT_EQ(show_color_dialog("t", "#000000", fake_zenity("color", "rgb(255,128,0)\n", 0)), (Rgb8{255, 128, 0}));
    EXPECT_FALSE(show_color_dialog("t", "#000000", fake_zenity("color-cancel", "", 1)));
    EXPECT_FALSE(show_color_dialog("t", "#000000", "corvanta-no-such-dialog-program"));
}

struct Open {};
struct Picked {
    std::optional<std::string> path;
};
using DialogMsg = std::variant<Open, Picked>;
struct DialogState {
    int answers = 0;
    std::optional<std::string> last;
};

Application<DialogState, DialogMsg> dialog_app(std::function<Task<DialogMsg>()> open) {
    Application<DialogState, DialogMsg> app;
    app.boot = [] { return std::pair{DialogState{}, Task<DialogMsg>::none()}; };
    app.update = [open](DialogState& s, DialogMsg m) {
        if (std::holds_alternative<Open>(m)) return open();
        ++s.answers;
        s.last = std::get<Picked>(m).path;
        return Task<DialogMsg>::none();
    };
    app.view = [](const DialogState&) { return text("dialogs"); };
    return app;
}

TEST(Dialogs, OpenDialogEndsWhenTheWindowCloses) {
    using corvanta::testing::eventually;
    using corvanta::testing::process_gone;
    const auto dir = std::filesystem::temp_directory_path() / "corvanta-ui-dialogs";
    std::filesystem::create_directories(dir);
    const auto pid_file = dir / ("pid-" + std::to_string(::getpid()));
    std::filesystem::remove(pid_file);
    // A dialog the user never answers.
    const auto program = dir / "never-answers";
    std::ofstream(program) << "#!/bin/sh\necho $$ > '" << pid_file.string() << "'\nexec sleep 60\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    int pid = 0;
    {
        testing::AppDriver<DialogState, DialogMsg> d(dialog_app([&] {
            return file_dialog_task<DialogMsg>(FileDialog{}, [](std::optional<std::string> p) { return Picked{p}; },
                                               program.string());
        }));
        d.send(Open{});
        ASSERT_TRUE(eventually([&] {
            std::ifstream in(pid_file);
            return static_cast<bool>(in >> pid);
        }));
        EXPECT_FALSE(process_gone(pid));
    }  // the window closes
    EXPECT_TRUE(eventually([&] { return process_gone(pid); }));
    std::filesystem::remove(pid_file);
}

TEST(Dialogs, FailingDialogStillAnswersOnce) {
    testing::AppDriver<DialogState, DialogMsg> d(dialog_app([] {
        return Task<DialogMsg>::perform_on_thread([]() -> DialogMsg { throw std::runtime_error("no dialog today"); },
                                                  [](const std::string& failure) { return Picked{failure}; });
    }));
    d.send(Open{});
    // The failure comes back from a worker thread: under a fully parallel test run it can take
    // longer than the default wait.
    ASSERT_TRUE(d.settle(std::chrono::seconds(10)));
    EXPECT_FALSE(d.settle(std::chrono::milliseconds(100)));
    EXPECT_EQ(d.state().answers, 1);
    EXPECT_EQ(d.state().last, "no dialog today");
    // A dialog task whose answer cannot be built answers like a cancel.
    testing::AppDriver<DialogState, DialogMsg> f(dialog_app([] {
        return file_dialog_task<DialogMsg>(
            FileDialog{},
            [](std::optional<std::string> p) -> Picked {
                if (p) throw std::runtime_error("unusable path");
                return Picked{std::nullopt};
            },
            fake_zenity("one", "/a.mp4\n", 0));
    }));
    f.send(Open{});
    ASSERT_TRUE(f.settle());
    EXPECT_FALSE(f.settle(std::chrono::milliseconds(100)));
    EXPECT_EQ(f.state().answers, 1);
    EXPECT_EQ(f.state().last, std::nullopt);
}

}  // namespace
}  // namespace corvanta::ui
