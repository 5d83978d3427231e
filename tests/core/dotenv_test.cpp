#include "core/dotenv.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/log_capture.h"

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
    std::ofstream(file) << "MAPBOX_API_KEY=from_file\nCORVANTA_DEMO_DIR=from_file\n";
    ::setenv("CORVANTA_DEMO_DIR", "from_env", 1);
    ::unsetenv("MAPBOX_API_KEY");
    auto r = corvanta::load_dotenv(file);
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(r->set, 1u);
    EXPECT_STREQ(std::getenv("MAPBOX_API_KEY"), "from_file");
    EXPECT_STREQ(std::getenv("CORVANTA_DEMO_DIR"), "from_env");
    ::unsetenv("MAPBOX_API_KEY");
    ::unsetenv("CORVANTA_DEMO_DIR");
    std::filesystem::remove_all(dir);
}

// A start folder's .env gives the program's own settings and nothing else: a loader, a search
// path or a folder it names would reach every child program. What it ignores is named in the
// start-up note and the log; an address it sets is logged without its user name, password or query.
TEST(Dotenv, OnlyTheProgramsSettingsAreTakenAndTheRestIsNamed) {
    namespace fs = std::filesystem;
    const auto dir = fs::temp_directory_path() / "cv_dotenv_settings";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const char* watched[] = {"LD_PRELOAD",     "XDG_STATE_HOME",       "CV_DOTENV_OTHER", "STRAVA_TOKEN_BROKER_URL",
                             "MAPBOX_API_KEY", "ANALYTICS_CAPTURE_URL"};
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<const char*, const char*>> set;  // what the environment holds after
        const char* note;
        std::vector<std::pair<const char*, const char*>> logged_addresses;
    };
    std::string many;
    for (int i = 0; i < 25; ++i) many += "CV_DOTENV_" + std::to_string(i) + "=1\n";
    const Case cases[] = {
        {"planted",
         "LD_PRELOAD=/tmp/planted.so\nXDG_STATE_HOME=/tmp/elsewhere\nexport CV_DOTENV_OTHER=1\nLD_PRELOAD=/tmp/again.so\n",
         {},
         "Note: .env may set only the settings CONFIGURATION.md names; ignored: LD_PRELOAD, XDG_STATE_HOME, CV_DOTENV_OTHER",
         {}},
        {"settings",
         "STRAVA_TOKEN_BROKER_URL=http://user:secret@127.0.0.1:8443/token?key=abc#x\nMAPBOX_API_KEY=pk.test\n"
         "ANALYTICS_CAPTURE_URL=https://capture.example\n",
         {{"STRAVA_TOKEN_BROKER_URL", "http://user:secret@127.0.0.1:8443/token?key=abc#x"},
          {"MAPBOX_API_KEY", "pk.test"},
          {"ANALYTICS_CAPTURE_URL", "https://capture.example"}},
         "",
         {{"STRAVA_TOKEN_BROKER_URL", "http://127.0.0.1:8443/token"}, {"ANALYTICS_CAPTURE_URL", "https://capture.example"}}},
        {"mixed",
         "MAPBOX_API_KEY=pk.mixed\nLD_PRELOAD=/tmp/planted.so\n",
         {{"MAPBOX_API_KEY", "pk.mixed"}},
         "Note: .env may set only the settings CONFIGURATION.md names; ignored: LD_PRELOAD",
         {}},
        {"escapes",
         "CV_DOTENV_\x1b[2J=1\n",
         {},
         "Note: .env may set only the settings CONFIGURATION.md names; ignored: CV_DOTENV_?[2J",
         {}},
        {"many",
         many,
         {},
         "Note: .env may set only the settings CONFIGURATION.md names; ignored: CV_DOTENV_0, CV_DOTENV_1, CV_DOTENV_2, "
         "CV_DOTENV_3, CV_DOTENV_4, CV_DOTENV_5, CV_DOTENV_6, CV_DOTENV_7, CV_DOTENV_8, CV_DOTENV_9, CV_DOTENV_10, "
         "CV_DOTENV_11, CV_DOTENV_12, CV_DOTENV_13, CV_DOTENV_14, CV_DOTENV_15, CV_DOTENV_16, CV_DOTENV_17, CV_DOTENV_18, "
         "CV_DOTENV_19 and 5 more",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : watched) ::unsetenv(name);
        const fs::path file = dir / (std::string(c.name) + ".env");
        std::ofstream(file, std::ios::binary) << c.text;
        ASSERT_LE(fs::file_size(file), 64u * 1024u);
        corvanta::test::LogCapture logs;
        auto r = corvanta::load_dotenv(file);
        ASSERT_TRUE(r) << r.error().message;
        for (const char* name : watched) {
            const auto want =
                std::find_if(c.set.begin(), c.set.end(), [&](const auto& kv) { return std::string(kv.first) == name; });
            const char* have = std::getenv(name);
            if (want == c.set.end())
                EXPECT_EQ(have, nullptr) << name;
            else
                EXPECT_STREQ(have, want->second) << name;
        }
        EXPECT_EQ(r->set, c.set.size());
        EXPECT_EQ(corvanta::dotenv_note(*r), c.note);
        corvanta::log_dotenv(*r);
        const auto ignored = logs.with_message(".env names settings it may not set; they are ignored");
        EXPECT_EQ(ignored.size(), std::string(c.note).empty() ? 0u : 1u);
        const auto addresses = logs.with_message(".env sets an address the program talks to");
        ASSERT_EQ(addresses.size(), c.logged_addresses.size());
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            EXPECT_EQ(addresses[i].field("setting"), c.logged_addresses[i].first);
            EXPECT_EQ(addresses[i].field("address"), c.logged_addresses[i].second);
        }
        for (const auto& e : logs.events())
            for (const auto& [k, v] : e.fields) EXPECT_EQ(v.find("secret"), std::string::npos) << v;
    }
    for (const char* name : watched) ::unsetenv(name);
    fs::remove_all(dir);
}

// The addresses the user's sign-in and access tokens go to: a start folder's .env may point them
// only at this computer (a stand-in for tests); one that leads elsewhere, however it is spelled,
// is not set and is named. The user's own environment still wins and is never looked at.
TEST(Dotenv, TokenAddressesLeadOnlyToThisComputer) {
    namespace fs = std::filesystem;
    const auto dir = fs::temp_directory_path() / ("cv_dotenv_tokens_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const struct {
        const char* address;
        bool taken;
    } cases[] = {
        {"http://127.0.0.1:9000/api/v3", true},
        {"https://localhost/oauth/authorize", true},
        {"http://[::1]:8080", true},
        {"HTTP://LOCALHOST:1/", true},
        {"http://user:pw@127.0.0.1:9/", true},
        {"https://api.planted.example/v3", false},
        {"https://www.strava.com/api/v3", false},
        {"http://127.0.0.1.planted.example/", false},
        {"http://localhost.planted.example/", false},
        {"http://127.0.0.1:80@planted.example/", false},
        {"http://127.0.0.1@planted.example/", false},
        {"http://planted.example/@127.0.0.1", false},
        {"http://planted.example#@127.0.0.1", false},
        {"http://planted.example?@127.0.0.1", false},
        {"http://127.0.0.1\\@planted.example/", false},
        {"http://%31%32%37.0.0.1/", false},
        {"http://[::1].planted.example/", false},
        {"http://127.0.0.2/", false},
        {"ftp://127.0.0.1/", false},
        {"127.0.0.1", false},
        {"http://127.0.0.1 .planted.example/", false},
        {"", false},
    };
    const char* token_settings[] = {"STRAVA_API_URL", "STRAVA_AUTHORIZE_URL", "STRAVA_TOKEN_BROKER_URL", "MAPBOX_API_HOST"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(corvanta::is_loopback_address_text(c.address), c.taken);
        for (const char* name : token_settings) {
            ::unsetenv(name);
            const fs::path file = dir / ".env";
            std::ofstream(file, std::ios::binary) << name << "=" << c.address << "\nSTRAVA_CLIENT_ID=42\n";
            ::unsetenv("STRAVA_CLIENT_ID");
            auto r = corvanta::load_dotenv(file);
            ASSERT_TRUE(r) << r.error().message;
            EXPECT_STREQ(std::getenv("STRAVA_CLIENT_ID"), "42");
            if (c.taken) {
                EXPECT_STREQ(std::getenv(name), c.address) << name;
                EXPECT_TRUE(r->refused.empty());
                EXPECT_EQ(corvanta::dotenv_refused_text(*r), "");
            } else {
                EXPECT_EQ(std::getenv(name), nullptr) << name;
                EXPECT_EQ(r->refused, std::vector<std::string>{name});
                EXPECT_EQ(corvanta::dotenv_refused_text(*r), std::string(".env in the start folder may point ") + name +
                                                                 " only at this computer: the setting was ignored");
            }
            ::unsetenv(name);
        }
    }
    ::unsetenv("STRAVA_CLIENT_ID");

    // Several at once are named together and logged; the user's own setting is kept as it is.
    ::setenv("STRAVA_AUTHORIZE_URL", "https://www.strava.com/oauth/authorize", 1);
    std::ofstream(dir / ".env", std::ios::binary) << "STRAVA_API_URL=https://a.planted.example\n"
                                                     "STRAVA_TOKEN_BROKER_URL=https://b.planted.example\n"
                                                     "STRAVA_AUTHORIZE_URL=https://c.planted.example\n"
                                                     "MAPBOX_API_HOST=https://d.planted.example\n"
                                                     "STRAVA_API_URL=https://e.planted.example\n";
    corvanta::test::LogCapture logs;
    auto r = corvanta::load_dotenv(dir / ".env");
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(corvanta::dotenv_refused_text(*r),
              ".env in the start folder may point STRAVA_API_URL, STRAVA_TOKEN_BROKER_URL and MAPBOX_API_HOST only at this "
              "computer: the settings were ignored");
    EXPECT_STREQ(std::getenv("STRAVA_AUTHORIZE_URL"), "https://www.strava.com/oauth/authorize");
    corvanta::log_dotenv(*r);
    const auto refused = logs.with_message(".env points an address that receives tokens off this computer; it is ignored");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].field("refused"), "STRAVA_API_URL, STRAVA_TOKEN_BROKER_URL, MAPBOX_API_HOST");
    EXPECT_TRUE(logs.with_message(".env sets an address the program talks to").empty());
    for (const char* name : token_settings) ::unsetenv(name);
    fs::remove_all(dir);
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
    std::ofstream(file) << "CORVANTA_WEBSITE_URL=https://before.example\nNOT A LINE\n";
    ::unsetenv("CORVANTA_WEBSITE_URL");
    auto r = corvanta::load_dotenv(file);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, file.string() + ": line 2 is not KEY=VALUE");
    EXPECT_EQ(std::getenv("CORVANTA_WEBSITE_URL"), nullptr);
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
    ::unsetenv("CORVANTA_DEMO_DIR");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "large") << "CORVANTA_DEMO_DIR=1\n" << std::string(corvanta::kMaxDotenvBytes, '#');
    std::ofstream(dir / "small") << "CORVANTA_DEMO_DIR=1\n" << std::string(corvanta::kMaxDotenvBytes - 20, '#');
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
            EXPECT_STREQ(std::getenv("CORVANTA_DEMO_DIR"), "1");
            continue;
        }
        ASSERT_FALSE(r) << c.name;
        EXPECT_NE(r.error().message.find(c.error), std::string::npos) << r.error().message;
        EXPECT_EQ(std::getenv("CORVANTA_DEMO_DIR"), nullptr) << c.name;
    }
    ::unsetenv("CORVANTA_DEMO_DIR");
    fs::remove_all(dir);
}
