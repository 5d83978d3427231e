#include "core/dotenv.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using corvanta::DotenvEntry;
using corvanta::parse_dotenv;

struct DotenvCase {
    const char* text;
    std::vector<DotenvEntry> expected;
};

class DotenvParse : public ::testing::TestWithParam<DotenvCase> {};

TEST_P(DotenvParse, Lines) {
    auto parsed = parse_dotenv(GetParam().text);
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(*parsed, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, DotenvParse,
                         ::testing::Values(DotenvCase{"A=1", {{"A", "1"}}}, DotenvCase{"A=1\nB=2\n", {{"A", "1"}, {"B", "2"}}},
                                           DotenvCase{"\n\n  \nA=1\n\n", {{"A", "1"}}},
                                           DotenvCase{"# comment\nA=1\n  # indented comment", {{"A", "1"}}},
                                           DotenvCase{"  KEY  =  spaced value  ", {{"KEY", "spaced value"}}},
                                           DotenvCase{"A=\"quoted # not a comment\"", {{"A", "quoted # not a comment"}}},
                                           DotenvCase{"A='single $x \\n'", {{"A", "single $x \\n"}}},
                                           DotenvCase{"A=\"line\\nbreak \\\"q\\\"\"", {{"A", "line\nbreak \"q\""}}},
                                           DotenvCase{"A=value # trailing comment", {{"A", "value"}}},
                                           DotenvCase{"A=a=b=c", {{"A", "a=b=c"}}}, DotenvCase{"A=", {{"A", ""}}},
                                           DotenvCase{"export A=1", {{"A", "1"}}},
                                           DotenvCase{"A=1\r\nB=2\r\n", {{"A", "1"}, {"B", "2"}}},
                                           DotenvCase{"A=\"unterminated", {{"A", "\"unterminated"}}}));

TEST(Dotenv, LoadKeepsVariablesAlreadySet) {
    auto dir = std::filesystem::temp_directory_path() / "cv_dotenv_test";
    std::filesystem::create_directories(dir);
    auto file = dir / ".env";
    std::ofstream(file) << "CV_DOTENV_NEW=from_file\nCV_DOTENV_SET=from_file\n";
    ::setenv("CV_DOTENV_SET", "from_env", 1);
    ::unsetenv("CV_DOTENV_NEW");
    auto r = corvanta::load_dotenv(file);
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(*r, 1u);
    EXPECT_STREQ(std::getenv("CV_DOTENV_NEW"), "from_file");
    EXPECT_STREQ(std::getenv("CV_DOTENV_SET"), "from_env");
    std::filesystem::remove_all(dir);
}

TEST(Dotenv, MalformedLinesAreErrorsNamingOnlyTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"A=1\nsk_live_SECRET\nB=2", "line 2 is not KEY=VALUE"},
        {"# c\n\n=novalue", "line 3 has no name before '='"},
        {"export TOKEN", "line 1 is not KEY=VALUE"},
    };
    for (const auto& c : cases) {
        auto r = parse_dotenv(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().message, c.error);
    }
}

TEST(Dotenv, MalformedFileSetsNothing) {
    auto dir = std::filesystem::temp_directory_path() / "cv_dotenv_malformed";
    std::filesystem::create_directories(dir);
    auto file = dir / ".env";
    std::ofstream(file) << "CV_DOTENV_BEFORE=1\nNOT A LINE\n";
    ::unsetenv("CV_DOTENV_BEFORE");
    auto r = corvanta::load_dotenv(file);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, file.string() + ": line 2 is not KEY=VALUE");
    EXPECT_EQ(std::getenv("CV_DOTENV_BEFORE"), nullptr);
    std::filesystem::remove_all(dir);
}

TEST(Dotenv, UnreadableFileIsAnErrorText) {
    auto r = corvanta::load_dotenv("/nonexistent/dir/.env");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message.find("/nonexistent/dir/.env"), std::string::npos);
}

// Only a small regular file is read: a FIFO (which would block the start), a link to a device
// or an oversized file gives an error and sets nothing.
TEST(Dotenv, OnlyASmallRegularFileIsRead) {
    namespace fs = std::filesystem;
    const auto dir = fs::temp_directory_path() / "cv_dotenv_kinds";
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::unsetenv("CV_DOTENV_KIND");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "large") << "CV_DOTENV_KIND=1\n" << std::string(corvanta::kMaxDotenvBytes, '#');
    std::ofstream(dir / "small") << "CV_DOTENV_KIND=1\n" << std::string(corvanta::kMaxDotenvBytes - 17, '#');
    const struct {
        const char* name;
        const char* error;  // nullptr: read
    } cases[] = {
        {"fifo", "Not a regular file"},
        {"zero", "Not a regular file"},
        {"folder", "Is a directory"},
        {"large", "file too large"},
        {"small", nullptr},
    };
    for (const auto& c : cases) {
        auto r = corvanta::load_dotenv(dir / c.name);
        if (!c.error) {
            ASSERT_TRUE(r) << r.error().message;
            EXPECT_STREQ(std::getenv("CV_DOTENV_KIND"), "1");
            continue;
        }
        ASSERT_FALSE(r) << c.name;
        EXPECT_NE(r.error().message.find(c.error), std::string::npos) << r.error().message;
        EXPECT_EQ(std::getenv("CV_DOTENV_KIND"), nullptr) << c.name;
    }
    ::unsetenv("CV_DOTENV_KIND");
    fs::remove_all(dir);
}
