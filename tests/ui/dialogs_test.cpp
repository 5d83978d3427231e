/*
 * Tests the dialog helpers at two levels: the functions that build argument vectors and parse
 * answers, and whole runs in which a small shell script takes the place of the dialog program.
 * Task tests send Open to an app from dialog_app, whose update starts the dialog task and counts
 * the Picked message that comes back. Lifetime tests wait until the script has written its process
 * id or a marker file, then close the window or end the host program and check what is still
 * running.
 */
#include "ui/dialogs.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <signal.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <variant>

#include "common/process_watch.h"
#include "ui/application.h"
#include "ui/testing/harness.h"

namespace corvanta::ui {
namespace {

// Vectors are compared whole, so the order of arguments counts too. A folder and a proposed name
// are joined into one --filename, while a folder alone gets a trailing slash: "/out" becomes
// "/out/". Letters of an extension turn into two-letter sets so that matching ignores case: "mp4"
// gives *.[mM][pP]4.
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
         {"zenity", "--file-selection", "--file-filter=Telemetry | *.[fF][iI][tT] *.[gG][pP][xX]",
          "--file-filter=FIT Files | *.[fF][iI][tT]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(file_dialog_args(c.dialog), c.expected);
    }
    EXPECT_EQ(color_dialog_args("Choose Accent Color", "#00D8FF"),
              (std::vector<std::string>{"zenity", "--color-selection", "--title=Choose Accent Color", "--color=#00D8FF"}));
    // A digit has no case and stays bare; the star goes into brackets, where a glob takes it
    // literally and not as a wildcard.
    EXPECT_EQ(case_insensitive_glob("x2*"), "*.[xX]2[*]");
}

// A trailing newline is accepted and the alpha of rgba() is dropped. A channel of 256 gives
// nullopt instead of being clamped to 255 or wrapped to 0, and so do a missing channel, five hex
// digits and an empty answer.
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
    // The temporary stream closes at the end of this statement, so the script is written out and
    // no longer open when it is run; Linux refuses to execute a file that is open for writing. The
    // answer stands inside single quotes in the script, so it must not contain one itself.
    std::ofstream(path) << "#!/bin/sh\nprintf '%s' '" << answer << "'\nexit " << status << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
}

TEST(Dialogs, AnswersCancelAndMissingProgram) {
    FileDialog many{DialogMode::OpenMany, {}, {}, {}, {}};
    // The answer is split at the separator and loses its final newline, so the space in "/b c.mov"
    // survives. In the literal, \x1e would swallow any hex digits that follow it; the slash ends
    // the escape.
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
// Answers are counted as well as kept, because a cancel leaves `last` at nullopt, just as if no
// answer had come.
struct DialogState {
    int answers = 0;
    std::optional<std::string> last;
};

// Each Open calls `open` and returns its task; each Picked raises the count and overwrites `last`.
// The call comes later, from update, so whatever `open` captures by reference must outlive the
// driver that runs the app.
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
    // exec replaces the shell with sleep under the same process id, so the pid echoed before it is
    // the one to watch.
    std::ofstream(program) << "#!/bin/sh\necho $$ > '" << pid_file.string() << "'\nexec sleep 60\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    int pid = 0;
    {
        testing::AppDriver<DialogState, DialogMsg> d(dialog_app([&] {
            return file_dialog_task<DialogMsg>(
                FileDialog{}, [](std::optional<std::string> p) { return Picked{p}; }, program.string());
        }));
        d.send(Open{});
        ASSERT_TRUE(eventually([&] {
            std::ifstream in(pid_file);
            return static_cast<bool>(in >> pid);
        }));
        // The dialog must still be running here, or finding it gone after the close would prove
        // nothing.
        EXPECT_FALSE(process_gone(pid));
    }  // the window closes
    EXPECT_TRUE(eventually([&] { return process_gone(pid); }));
    std::filesystem::remove(pid_file);
}

// The window closes only once the threads of its dialogs are done with them: the program may go
// on to exit, and a thread still logging the dialog's end would find its logger gone.
TEST(Dialogs, TheWindowClosesOnceItsDialogsThreadIsDone) {
    using corvanta::testing::eventually;
    const auto dir = std::filesystem::temp_directory_path() / "corvanta-ui-dialogs";
    std::filesystem::create_directories(dir);
    const auto started = dir / ("started-" + std::to_string(::getpid()));
    std::filesystem::remove(started);
    const auto program = dir / "never-answers-slow-end";
    std::ofstream(program) << "#!/bin/sh\ntouch '" << started.string() << "'\nexec sleep 60\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    // Shared with the worker by value, so the flag stays valid even if the thread outlives this
    // test's body.
    auto thread_done = std::make_shared<std::atomic<bool>>(false);
    {
        testing::AppDriver<DialogState, DialogMsg> d(dialog_app([&] {
            // show_file_dialog blocks until the script ends, which by itself takes 60 s. The close
            // therefore has to end the dialog first and then, because of holding_window, wait out
            // the 100 ms pause; a close that did not wait would find the flag still false.
            return Task<DialogMsg>::perform_on_thread([program, thread_done]() -> DialogMsg {
                       const auto answer = show_file_dialog(FileDialog{}, program.string());
                       // What the thread still does once its dialog has ended.
                       std::this_thread::sleep_for(std::chrono::milliseconds(100));
                       thread_done->store(true);
                       return Picked{answer && !answer->empty() ? std::optional((*answer)[0]) : std::nullopt};
                   })
                .holding_window();
        }));
        d.send(Open{});
        ASSERT_TRUE(eventually([&] { return std::filesystem::exists(started); }));
    }  // the window closes
    EXPECT_TRUE(thread_done->load()) << "the window closed while its dialog's thread was still at work";
    std::filesystem::remove(started);
}

// A stand-in dialog that never answers: it records its pid (and that of a child of its own when
// `grandchild`) in `pids`, renaming the file into place so a reader sees all or nothing.
std::filesystem::path never_answering_dialog(const std::filesystem::path& dir, const std::filesystem::path& pids,
                                             bool grandchild) {
    // With a child, the shell stays alive in `wait` and lists the child's pid before its own.
    // Without one, exec turns the shell itself into sleep, so the single recorded pid is the
    // dialog's.
    const auto program = dir / (grandchild ? "never-answers-with-child" : "never-answers-alone");
    const std::string part = pids.string() + ".part";
    std::ofstream out(program);
    out << "#!/bin/sh\n";
    if (grandchild)
        out << "sleep 60 &\necho $! > '" << part << "'\necho $$ >> '" << part << "'\nmv '" << part << "' '" << pids.string()
            << "'\nwait\n";
    else
        out << "echo $$ > '" << part << "'\nmv '" << part << "' '" << pids.string() << "'\nexec sleep 60\n";
    out.close();
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
}

// The program is killed, crashes or exits while its dialog shows: the dialog (and what it started,
// where the program still runs code at its end) is gone within a second.
TEST(Dialogs, OpenDialogEndsWithTheProgram) {
    using corvanta::testing::process_gone;
    struct Case {
        const char* mode;
        // False for the killed host: a parent-death signal reaches the dialog process itself but
        // not that process's own children.
        bool grandchild;
        int signal;  // the host's end: killed by this signal, or exited with 0 when 0
    };
    const Case cases[] = {
        {"wait", false, SIGKILL},  // the test kills it: only the kernel's parent-death signal acts
        {"crash", true, SIGSEGV},  // the crash handler ends the dialog's process group
        {"exit", true, 0},         // exit with the dialog open
    };
    const auto dir = std::filesystem::temp_directory_path() / ("corvanta-dialog-host-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto pids_file = dir / (std::string(c.mode) + ".pids");
        // The host takes this same path as its READY_FILE, so a stale file would let it act before
        // its dialog is up.
        std::filesystem::remove(pids_file);
        const auto program = never_answering_dialog(dir, pids_file, c.grandchild);

        // The host is a separate process because each case ends it. A fork copies only the calling
        // thread, so the child does little more than system calls before exec. If exec fails,
        // _exit leaves without running the test program's exit handlers.
        const pid_t host = ::fork();
        if (host == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);  // the crash report is not this test's output
            ::execl(CORVANTA_DIALOG_HOST, CORVANTA_DIALOG_HOST, c.mode, program.c_str(), pids_file.c_str(), nullptr);
            ::_exit(127);
        }
        ASSERT_GT(host, 0);
        std::vector<int> pids;
        // Two pids are expected with a grandchild, otherwise one; as the file is renamed into
        // place, it is complete once it can be read.
        const bool opened = corvanta::testing::eventually([&] {
            std::ifstream in(pids_file);
            pids.clear();
            for (int pid; in >> pid;) pids.push_back(pid);
            return pids.size() == (c.grandchild ? 2u : 1u);
        });
        // In wait mode the host never ends by itself, and one whose dialog did not open may
        // linger, so the kill must come before waitpid blocks on it. The host is not reaped yet,
        // so its pid cannot have passed to another process.
        if (c.signal == SIGKILL || !opened) ::kill(host, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(host, &status, 0), host);
        ASSERT_TRUE(opened) << "the dialog never opened";
        if (c.signal == 0)
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        else
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        auto all_gone = [&] { return std::all_of(pids.begin(), pids.end(), process_gone); };
        while (!all_gone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (int pid : pids) EXPECT_TRUE(process_gone(pid)) << "pid " << pid << " outlived the program";
        for (int pid : pids) ::kill(pid, SIGKILL);  // never leave one behind
    }
    std::filesystem::remove_all(dir);
}

TEST(Dialogs, FailingDialogStillAnswersOnce) {
    testing::AppDriver<DialogState, DialogMsg> d(dialog_app([] {
        return Task<DialogMsg>::perform_on_thread([]() -> DialogMsg { throw std::runtime_error("no dialog today"); },
                                                  [](const std::string& failure) { return Picked{failure}; });
    }));
    d.send(Open{});
    // The failure comes back from a worker thread: under a fully parallel test run it can take
    // longer than the default wait, and a quick one is already taken while `send` pumps.
    if (d.state().answers == 0) {
        ASSERT_TRUE(d.settle(std::chrono::seconds(10)));
    }
    // A false result after 100 ms means that no second answer followed the first.
    EXPECT_FALSE(d.settle(std::chrono::milliseconds(100)));
    EXPECT_EQ(d.state().answers, 1);
    EXPECT_EQ(d.state().last, "no dialog today");
    // A dialog task whose answer cannot be built answers like a cancel.
    testing::AppDriver<DialogState, DialogMsg> f(dialog_app([] {
        return file_dialog_task<DialogMsg>(
            FileDialog{},
            [](std::optional<std::string> p) -> Picked {
                // Throws for "/a.mp4"; the answer that arrives is the one built from nullopt, as
                // after a cancel.
                if (p) throw std::runtime_error("unusable path");
                return Picked{std::nullopt};
            },
            fake_zenity("one", "/a.mp4\n", 0));
    }));
    f.send(Open{});
    if (f.state().answers == 0) {
        ASSERT_TRUE(f.settle());
    }
    EXPECT_FALSE(f.settle(std::chrono::milliseconds(100)));
    // The count carries the proof here: `last` would be nullopt even if no answer had come.
    EXPECT_EQ(f.state().answers, 1);
    EXPECT_EQ(f.state().last, std::nullopt);
}

}  // namespace
}  // namespace corvanta::ui
