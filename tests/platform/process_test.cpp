#include "platform/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using corvanta::platform::run_process;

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
