/*
 * Sends events through a pipeline with two outputs, text for standard error and a daily file
 * behind a non-blocking writer, and compares what each received. The user's filter governs
 * standard error, while the file stays on the default filter. The last tests check single parts:
 * the NO_COLOR rule and the exact form of a line.
 */
#include "logging/pipeline.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "logging/filter.h"
#include "logging/line_format.h"

namespace corvanta::logging {
namespace {
using log::Level;

std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together give each test a folder of its own, also when several
        // run at once.
        dir_ = std::filesystem::temp_directory_path() / ("cv_pipeline_" + std::to_string(::getpid()) + "_" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Sends the events through a pipeline with `filter_text`, returns (stderr text, file text).
    std::pair<std::string, std::string> run(std::string_view filter_text, bool colour,
                                            const std::vector<std::tuple<Level, std::string, std::string>>& events) {
        std::string err;
        PipelineOptions o;
        // Dereferenced without a check, so a test must pass a filter text that parses.
        o.filter = *LogFilter::parse(filter_text);
        o.colour = colour;
        o.stderr_writer = [&](std::string_view l) { err += l; };
        Pipeline p(std::move(o));
        auto file = DailyFile::open(DailyFile::Options{dir_, "corvanta", "log", 7, {}});
        EXPECT_TRUE(file);
        // Taken before the file is moved into the writer, as it cannot be asked afterwards.
        const auto path = (*file)->current_path();
        auto writer = std::make_shared<NonBlockingFileWriter>(std::move(*file));
        p.attach_file(writer);
        for (const auto& [level, target, message] : events) {
            // Each event carries this field, which is why the expected lines end in "n=1".
            const log::Field fields[] = {{"n", 1}};
            // An event passes this gate if either output wants it; write then has to sort by
            // output. A somelib debug event under the filter "debug" gets through here for
            // standard error but must not reach the file.
            if (p.enabled(level, target)) p.write(log::Record{level, target, message, fields, std::chrono::system_clock::now()});
        }
        // Lines may still be waiting in the writer, so it is stopped before the file is read.
        writer->stop();
        return {err, read_all(path)};
    }

    std::filesystem::path dir_;
};

TEST_F(PipelineTest, DefaultFilterRoutesByTarget) {
    auto [err, file] = run(filter_text_from(std::nullopt), false,
                           {{Level::Debug, "corvanta::preferences", "quiet debug"},
                            {Level::Info, "corvanta::menu", "menu info"},
                            {Level::Warn, "somelib", "lib warning"}});
    // Without a user filter both outputs follow the same default, so the same expectations hold
    // for each.
    for (const std::string* out : {&err, &file}) {
        EXPECT_EQ(out->find("quiet debug"), std::string::npos);
        EXPECT_NE(out->find("INFO corvanta::menu: menu info n=1\n"), std::string::npos) << *out;
        EXPECT_NE(out->find("WARN somelib: lib warning n=1\n"), std::string::npos);
    }
}

TEST_F(PipelineTest, UserDebugFilterReachesStderrButFileKeepsDefault) {
    // The filter becomes "debug,sdl=error": debug events pass for other targets, but from sdl only
    // errors do.
    auto [err, file] = run(filter_text_from("debug"), false,
                           {{Level::Debug, "corvanta::preferences", "pref debug"},
                            {Level::Debug, "somelib", "lib debug"},
                            {Level::Debug, "sdl", "shell debug"},
                            {Level::Error, "sdl", "shell error"}});
    EXPECT_NE(err.find("pref debug"), std::string::npos);
    EXPECT_NE(err.find("lib debug"), std::string::npos);
    EXPECT_EQ(err.find("shell debug"), std::string::npos);
    EXPECT_NE(err.find("shell error"), std::string::npos);
    // Searches the message texts, each of which has a lower-case "debug"; the level in a line is
    // written in capitals and would not match.
    EXPECT_EQ(file.find("debug"), std::string::npos) << file;
    EXPECT_NE(file.find("shell error"), std::string::npos);
}

TEST_F(PipelineTest, NamingWindowShellLetsItsDebugThrough) {
    // The text names sdl, so no "sdl=error" is appended and the user's own level counts.
    auto [err, file] = run(filter_text_from("info,sdl=debug"), false, {{Level::Debug, "sdl", "shell debug"}});
    EXPECT_NE(err.find("shell debug"), std::string::npos);
}

TEST_F(PipelineTest, ColourOnlyOnStderrAndOnlyWhenWanted) {
    auto [coloured, file] = run(filter_text_from(std::nullopt), true, {{Level::Warn, "x", "hello"}});
    EXPECT_NE(coloured.find('\x1b'), std::string::npos);
    EXPECT_EQ(file.find('\x1b'), std::string::npos);
    EXPECT_NE(file.find("hello n=1"), std::string::npos);
    auto [plain, file2] = run(filter_text_from(std::nullopt), false, {{Level::Warn, "x", "hello"}});
    EXPECT_EQ(plain.find('\x1b'), std::string::npos);
}

TEST(LineFormat, NoColorVariableRule) {
    struct Case {
        const char* value;
        bool colour;
    };
    // Null stands for an unset variable. An empty value counts like an unset one and leaves colour
    // on; "1" turns it off.
    for (Case c : {Case{nullptr, true}, Case{"1", false}, Case{"", true}}) {
        if (c.value)
            ::setenv("NO_COLOR", c.value, 1);
        else
            ::unsetenv("NO_COLOR");
        EXPECT_EQ(colour_wanted_from_environment(), c.colour) << (c.value ? c.value : "(unset)");
    }
    ::unsetenv("NO_COLOR");
}

TEST(LineFormat, UtcTimestampLevelTargetMessageFieldsAndRedaction) {
    // The token's value is hidden because of the field's name; the other two values are printed as
    // given.
    const log::Field fields[] = {{"left", 280.5}, {"access_token", "abc123"}, {"path", "/tmp/x"}};
    // 2024-03-05 23:30:00.25 UTC
    const auto t = std::chrono::system_clock::time_point(std::chrono::milliseconds(1709681400250));
    const std::string line = format_line(log::Record{Level::Info, "corvanta::preferences", "Loaded", fields, t}, false);
    // The 250 milliseconds appear as six digits, .250000, and INFO is padded to five characters,
    // hence the two spaces before it.
    EXPECT_EQ(line,
              "2024-03-05T23:30:00.250000Z  INFO corvanta::preferences: Loaded left=280.5 access_token=[redacted] "
              "path=/tmp/x\n");
}

}  // namespace
}  // namespace corvanta::logging
