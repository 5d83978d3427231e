/*
 * Starts logging for real, against temporary folders, and reads back both the daily file and the
 * text meant for standard error. The global sink outlives the guard that init_logging returns, so
 * a test lets go of the guard to flush the file and then uninstalls the sink before logging can
 * start again. Other tests cover starting without a usable file, the diagnostic text, and the
 * permissions and links of the log folder.
 */
#include "logging/init.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

#include "core/log.h"

namespace corvanta::logging {
namespace {

TEST(InitLogging, WritesStartedLineToDailyFileAndRefusesSecondInstall) {
    // The process id keeps runs side by side apart; the logs folder is left for init_logging to
    // create.
    const auto dir = std::filesystem::temp_directory_path() / ("cv_init_" + std::to_string(::getpid())) / "logs";
    std::filesystem::remove_all(dir.parent_path());
    ::setenv("NO_COLOR", "1", 1);
    std::string err;
    {
        LoggingOptions o;
        o.log_dir = dir;
        o.stderr_writer = [&](std::string_view l) { err += l; };
        auto guard = init_logging(std::move(o));
        ASSERT_TRUE(guard) << guard.error().message;
        log::info("corvanta::menu", "after start");

        // The global sink slot is still taken, so a second start is refused with an error and the
        // first one keeps working.
        auto second = init_logging(LoggingOptions{{}, dir, {}, [](std::string_view) {}});
        ASSERT_FALSE(second);
        EXPECT_EQ(second.error().message, "failed to set global default subscriber");
    }  // guard drop flushes the file
    // Dropping the guard leaves the sink installed; without this line the next start in this
    // process would be refused.
    log::uninstall_sink();
    ::unsetenv("NO_COLOR");

    std::ifstream in(dir / DailyFile::file_name("corvanta", "log", std::chrono::system_clock::now()));
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string file = ss.str();
    // The offset is kept so that the next search begins at this line.
    const auto started = file.find("INFO corvanta: Corvanta started version=");
    ASSERT_NE(started, std::string::npos) << file;
    EXPECT_NE(file.find("os=linux arch=", started), std::string::npos);
    EXPECT_NE(file.find("log_dir=" + dir.string()), std::string::npos);
    EXPECT_GT(file.find("after start"), started);
    // An escape character would mean colour, which NO_COLOR switched off before the start.
    EXPECT_EQ(err.find('\x1b'), std::string::npos);
    EXPECT_NE(err.find("Corvanta started"), std::string::npos);
    std::filesystem::remove_all(dir.parent_path());
}

// A log that cannot be opened never stops the start: the log goes to standard error alone, after
// one line that says why and names where (a link that leads nowhere by where it points), and
// nothing waits on a pipe put at today's name.
TEST(InitLogging, ALogThatCannotBeOpenedLeavesStandardErrorOnly) {
    namespace fs = std::filesystem;
    const auto data = fs::temp_directory_path() / ("cv_logs_unopenable_" + std::to_string(::getpid()));
    const auto logs = data / "Corvanta" / "logs";
    const auto today = logs / DailyFile::file_name("corvanta", "log", std::chrono::system_clock::now());
    // Each case plants one obstacle in a fresh data folder and gives the text the warning must
    // contain. The first one needs nothing planted, because its own log_dir lies under /proc,
    // where no folder can be made.
    const struct {
        const char* name;
        std::function<void()> plant;
        fs::path log_dir;   // empty: the data folder's
        std::string named;  // what the warning names
    } cases[] = {
        {"a folder that cannot be made", [] {}, "/proc/self/cannot/logs", "/proc/self/cannot"},
        {"a pipe at today's name",
         [&] {
             fs::create_directories(logs);
             // Opening a FIFO for writing normally blocks until a reader comes, so a start that
             // did so would hang here.
             ASSERT_EQ(::mkfifo(today.c_str(), 0600), 0);
         },
         {},
         today.string() + ": not a regular file"},
        {"a folder at today's name", [&] { fs::create_directories(today); }, {}, today.string()},
        {"a logs folder that links to nothing",
         [&] {
             fs::create_directories(logs.parent_path());
             // The target is never created, so the link exists while the folder it names does not.
             fs::create_directory_symlink(data / "gone", logs);
         },
         {},
         logs.string() + " leads to " + (data / "gone").string() + ", which is not there"},
    };
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's pipe, folder or link; a link is removed itself, not what it
        // points to.
        fs::remove_all(data);
        fs::create_directories(data);
        c.plant();
        std::string err;
        LoggingOptions o;
        o.log_dir = c.log_dir;
        o.stderr_writer = [&](std::string_view l) { err += l; };
        auto guard = init_logging(std::move(o));
        // The start still succeeds: a missing file is reported in the text and not as an error.
        ASSERT_TRUE(guard) << guard.error().message;
        log::info("corvanta::menu", "after start");
        *guard = LogGuard{};
        log::uninstall_sink();
        const std::string warning = "Warning: no log file is written, the log goes to standard error only: ";
        EXPECT_TRUE(err.starts_with(warning)) << err;
        // Searching from offset 1 skips the warning at offset 0, so npos shows that it came only
        // once.
        EXPECT_EQ(err.find(warning, 1), std::string::npos) << err;
        // Looks only in the first line, so the reason has to stand beside the warning and not
        // somewhere later.
        EXPECT_NE(err.substr(0, err.find('\n')).find(c.named), std::string::npos) << err;
        EXPECT_NE(err.find("after start"), std::string::npos) << err;
    }
    ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(data);
}

TEST(DiagnosticInfo, LinesInOrder) {
    const std::string text = diagnostic_info_text();
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Must stop here on a wrong count, as fixed indexes follow. The final newline ends the sixth
    // line and adds no seventh, since getline drops it.
    ASSERT_EQ(lines.size(), 6u) << text;
    EXPECT_EQ(lines[0], "Corvanta v" + std::string(app_version()));
    EXPECT_EQ(lines[1], "OS: linux (" + std::string(arch_name()) + ")");
    EXPECT_TRUE(lines[3].starts_with("Log directory: ") && lines[3].ends_with("Corvanta/logs"));
    // Ties the test to major version 59 of libavformat; another major needs this line changed.
    EXPECT_TRUE(lines[4].starts_with("FFmpeg (avformat): 59."));
    EXPECT_EQ(lines[5], "Video backend: libmpv");
    EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace corvanta::logging

namespace corvanta::logging {
namespace {

// Uses lstat, so a link is judged itself and not by its target. The mask removes the file type and
// leaves the permission bits; a path that cannot be read gives 0, which no expected mode here
// equals.
unsigned mode_of(const std::filesystem::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The log names the projects and clips opened: its file and folders are the user's alone, also
// where an earlier version left them open, and a link at today's file is never written through.
TEST(InitLogging, TheLogIsTheUsersAloneAndNeverWrittenThroughALink) {
    const auto data = std::filesystem::temp_directory_path() / ("cv_logs_private_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    ::chmod(data.c_str(), 0755);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    const auto dir = log_directory();
    const auto today = dir / DailyFile::file_name("corvanta", "log", std::chrono::system_clock::now());
    // One complete run: start, flush by replacing the guard, then uninstall so that the next call
    // can start again. The empty log_dir selects the folder under XDG_DATA_HOME.
    const auto start = [] {
        auto guard = init_logging(LoggingOptions{{}, {}, {}, [](std::string_view) {}});
        const bool started = bool(guard);
        guard = LogGuard{};
        log::uninstall_sink();
        return started;
    };
    ASSERT_TRUE(start());
    EXPECT_EQ(mode_of(today), 0600u);
    EXPECT_EQ(mode_of(dir), 0700u);
    EXPECT_EQ(mode_of(dir.parent_path()), 0700u);
    // Only the application's own folder and the logs inside it are closed to others; the shared
    // data folder keeps its mode.
    EXPECT_EQ(mode_of(data), 0755u);

    // As an earlier version left them.
    ::chmod(today.c_str(), 0644);
    ::chmod(dir.c_str(), 0755);
    ::chmod(dir.parent_path().c_str(), 0755);
    // The file and both folders exist already, so this start has to tighten their modes and not
    // merely create them correctly.
    ASSERT_TRUE(start());
    EXPECT_EQ(mode_of(today), 0600u);
    EXPECT_EQ(mode_of(dir), 0700u);
    EXPECT_EQ(mode_of(dir.parent_path()), 0700u);

    // A link at today's name is replaced by the log.
    const auto elsewhere = data.parent_path() / ("cv_logs_elsewhere_" + std::to_string(::getpid()));
    std::ofstream(elsewhere) << "not a log\n";
    std::filesystem::remove(today);
    std::filesystem::create_symlink(elsewhere, today);
    ASSERT_TRUE(start());
    EXPECT_FALSE(std::filesystem::is_symlink(today));
    EXPECT_EQ(mode_of(today), 0600u);

    // A log folder that leads out of the data folder is not written to; the log goes to standard
    // error alone and says so.
    std::filesystem::remove_all(dir.parent_path());
    const auto outside = data.parent_path() / ("cv_logs_outside_" + std::to_string(::getpid()));
    std::filesystem::create_directories(outside / "logs");
    // The logs folder exists behind this link, so the start would find a usable folder if it
    // followed it; the refusal comes from where the link leads.
    std::filesystem::create_directory_symlink(outside, dir.parent_path());
    std::string err;
    auto guard = init_logging(LoggingOptions{{}, {}, {}, [&](std::string_view l) { err += l; }});
    ASSERT_TRUE(guard) << guard.error().message;
    log::info("corvanta::menu", "after start");
    *guard = LogGuard{};
    log::uninstall_sink();
    EXPECT_TRUE(std::filesystem::is_empty(outside / "logs"));
    EXPECT_TRUE(err.starts_with("Warning: no log file is written, the log goes to standard error only: ")) << err;
    EXPECT_NE(err.find("after start"), std::string::npos);
    std::filesystem::remove_all(outside);
    // Unchanged text shows that the start replaced the link without writing through it.
    std::ifstream in(elsewhere);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "not a log\n");
    ::unsetenv("XDG_DATA_HOME");
    std::filesystem::remove(elsewhere);
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace corvanta::logging
