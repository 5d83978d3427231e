#include "platform/process.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <signal.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/process_watch.h"

using corvanta::platform::run_process;
using corvanta::testing::eventually;
using corvanta::testing::process_gone;

TEST(Process, ArgumentsArriveUnchanged) {
    const std::vector<std::string> args = {"two words", "it's \"quoted\"", "$HOME", "; rm -rf /", "", "*", "a\\b"};
    std::vector<std::string> argv = {"printf", "%s\\n"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto r = run_process(argv);
    ASSERT_TRUE(r) << r.error().message;
    std::string expected;
    for (const auto& a : args) expected += a + "\n";
    EXPECT_EQ(r->stdout_text, expected);
    EXPECT_EQ(r->exit_code, 0);
}

TEST(Process, ExitStatusAndStderrAreReported) {
    auto r = run_process({"sh", "-c", "echo oops >&2; exit 3"});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->exit_code, 3);
    EXPECT_EQ(r->stderr_text, "oops\n");
    EXPECT_EQ(r->stdout_text, "");
}

TEST(Process, KilledBySignal) {
    auto r = run_process({"sh", "-c", "kill -TERM $$"});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->exit_code, -1);
    EXPECT_EQ(r->term_signal, 15);
}

TEST(Process, StdinIsFedAndLargeOutputIsNotDeadlocked) {
    std::string big(300000, 'x');
    auto r = run_process({"cat"}, big);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->stdout_text.size(), big.size());
}

TEST(Process, MissingProgramIsAnError) {
    auto r = run_process({"/no/such/program-cv"});
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message.find("/no/such/program-cv"), std::string::npos);
}

namespace {

std::vector<int> read_pids(const std::filesystem::path& file) {
    std::vector<int> pids;
    std::ifstream in(file);
    for (int pid; in >> pid;) pids.push_back(pid);
    return pids;
}

}  // namespace

TEST(ChildGroup, TerminateEndsTrackedChildrenAndWhatTheyStarted) {
    using namespace corvanta::platform;
    const auto file = std::filesystem::temp_directory_path() / ("corvanta-child-group-" + std::to_string(::getpid()));
    std::filesystem::remove(file);
    ChildGroup group;
    auto run = std::async(std::launch::async, [&] {
        ScopedChildGroup tracked(&group);
        // The shell starts a grandchild and records both pids.
        return run_process({"sh", "-c", "sleep 60 & echo $! > \"$0\"; echo $$ >> \"$0\"; wait", file.string()});
    });
    ASSERT_TRUE(eventually([&] { return read_pids(file).size() == 2; }));
    // The child can write its pids before the parent has recorded it in the group.
    EXPECT_TRUE(eventually([&] { return group.running() == 1u; }));
    group.terminate_all();
    ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    auto r = run.get();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->term_signal, SIGTERM);
    EXPECT_EQ(group.running(), 0u);
    for (int pid : read_pids(file)) EXPECT_TRUE(eventually([&] { return process_gone(pid); })) << pid;

    // A child started after the group was ended is ended at once.
    ScopedChildGroup tracked(&group);
    auto late = run_process({"sleep", "60"});
    ASSERT_TRUE(late);
    EXPECT_EQ(late->term_signal, SIGTERM);
    std::filesystem::remove(file);
}

TEST(ChildGroup, UntrackedThreadsAreNotAffected) {
    using namespace corvanta::platform;
    ChildGroup group;
    group.terminate_all();
    auto r = run_process({"sh", "-c", "exit 4"});  // no group set on this thread
    ASSERT_TRUE(r);
    EXPECT_EQ(r->exit_code, 4);
}
