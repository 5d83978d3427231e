// The terms dialog's handler: page addresses on the web site setting, the real opener run from an
// argument vector, and the two answers.
#include "app/handlers/legal.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "app/state/app_shell_state.h"
#include "app/state/export_session_state.h"
#include "dialog_test_support.h"
#include "platform/process.h"

namespace corvanta::app {
namespace {

namespace fs = std::filesystem;
using views::testing::fresh_state;

// The static folder is made by a lambda that runs on the first call alone, and later calls return
// the same path. That first call also points HOME and the XDG variables at the folder for the
// whole process, so a test that makes a handler save preferences has to call this beforehand.
fs::path scratch() {
    static const fs::path dir = [] {
        auto d = fs::temp_directory_path() / ("cv_legal_test_" + std::to_string(::getpid()));
        // The process id in the name can come round again, so whatever an earlier run left there
        // is cleared before the folder is used.
        fs::remove_all(d);
        fs::create_directories(d);
        // Accepting saves the preferences: keep them in this test's own folders.
        ::setenv("HOME", d.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (d / "config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (d / "state").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (d / "data").c_str(), 1);
        return d;
    }();
    return dir;
}

// Keeps tracked events in call order, so a test can check the first and second event by index. The
// adapter and backend names are reported as absent.
struct RecordingAnalytics : AnalyticsClient {
    std::vector<std::pair<std::string, json::Value>> events;
    // The event name arrives as a view and is stored as an owned string, so it stays readable
    // after the caller's text is gone.
    void track(std::string_view event, json::Value properties) override { events.emplace_back(event, std::move(properties)); }
    void set_gpu_info(std::string, std::string) override {}
    std::optional<std::string> gpu_adapter_name() const override { return std::nullopt; }
    std::optional<std::string> gpu_backend_name() const override { return std::nullopt; }
};

// Reads the address out of the task without running it, so no browser starts. The result is
// nullopt unless the task holds exactly one action and that action is OpenUrl; a task with two
// actions also counts as opening nothing.
std::optional<std::string> opened_url(Task& task) {
    if (task.actions().size() != 1 || task.actions()[0].kind != ui::detail::TaskAction::Kind::OpenUrl) return std::nullopt;
    return task.actions()[0].text;
}

TEST(LegalPages, OnlyWebAddressesReachTheOpener) {
    struct Case {
        const char* setting;
        bool opens;
    } cases[] = {
        {"https://example.test/terms?a=1&b=2", true},
        {"http://example.test/eula", true},
        {"HTTPS://EXAMPLE.TEST/privacy", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://example.test", false},
        {"https://example.test/a b", false},
        {"https://example.test/\nx", false},
        {"/home/user/terms.html", false},
    };
    // The comparison covers acceptance alone; the setting is streamed on failure to show which row
    // broke.
    for (const auto& c : cases) EXPECT_EQ(handlers::legal::legal_page_address(c.setting).has_value(), c.opens) << c.setting;
}

TEST(LegalPages, EachButtonOpensItsPageOfTheWebSite) {
    struct Case {
        const char* website;
        std::optional<std::string> eula, privacy, terms;
    } cases[] = {
        {"https://example.test", "https://example.test/eula", "https://example.test/privacy", "https://example.test/terms"},
        {"https://example.test/site//", "https://example.test/site/eula", "https://example.test/site/privacy",
         "https://example.test/site/terms"},
        {"ftp://example.test", std::nullopt, std::nullopt, std::nullopt},  // not a web address: nothing opens
        {"", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.website);
        // A new state for each row keeps the previous row's web site out of this one.
        AppState s = fresh_state();
        s.shell.website = c.website;
        auto eula = handlers::legal::handle_legal_action(s, LegalAction::OpenEula{});
        EXPECT_EQ(opened_url(eula), c.eula);
        auto privacy = handlers::legal::handle_legal_action(s, LegalAction::OpenPrivacyPolicy{});
        EXPECT_EQ(opened_url(privacy), c.privacy);
        auto terms = handlers::legal::handle_legal_action(s, LegalAction::OpenTerms{});
        EXPECT_EQ(opened_url(terms), c.terms);
        // Reading a page is not an answer: it must neither raise the dialog nor mark the terms as
        // accepted.
        EXPECT_TRUE(s.shell.show_legal_dialog == false && s.preferences.legal.accepted == false);
    }
}

// An unset variable and an empty one both fall back to the default. The environment is shared by
// the whole process, so the variable is cleared at the start and again at the end, or later tests
// would build their states with the mirror address.
TEST(LegalPages, TheWebSiteIsASettingWithTheMakersSiteByDefault) {
    ::unsetenv("CORVANTA_WEBSITE_URL");
    EXPECT_EQ(handlers::legal::website_from_environment(), handlers::legal::kDefaultWebsite);
    // The state takes its web site from the environment when it is built, so the variable has to
    // be set before fresh_state is called.
    EXPECT_EQ(fresh_state().shell.website, handlers::legal::kDefaultWebsite);
    ::setenv("CORVANTA_WEBSITE_URL", "", 1);
    EXPECT_EQ(handlers::legal::website_from_environment(), handlers::legal::kDefaultWebsite);
    ::setenv("CORVANTA_WEBSITE_URL", "https://mirror.example.test", 1);
    EXPECT_EQ(fresh_state().shell.website, "https://mirror.example.test");
    ::unsetenv("CORVANTA_WEBSITE_URL");
}

TEST(LegalPages, TheOpenerGetsTheAddressAsOneArgument) {
    // A recording xdg-open first on PATH writes each argument on its own line.
    const fs::path bin = scratch() / "bin", record = scratch() / "xdg-open.args";
    fs::create_directories(bin);
    {
        // The inner scope closes the stream, so the script is completely written before it is made
        // executable and run.
        std::ofstream script(bin / "xdg-open");
        // The arguments go to a .tmp file that is then renamed. The record therefore appears only
        // once it is complete, and the wait below cannot read half of it.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string() << ".tmp'\nmv '"
               << record.string() << ".tmp' '" << record.string() << "'\n";
    }
    // Without the execute permission the PATH search would pass over this script and could reach a
    // real xdg-open.
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    // The value is copied into a string because the pointer from getenv may no longer hold it
    // after setenv.
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);

    AppState s = fresh_state();
    // A shell would split this text at & and ;, and would run the parts in $(...) and backticks.
    // ${IFS} takes the place of a space, since an address with a real space is refused before it
    // gets this far.
    s.shell.website = "https://example.test/site?lang=en&v=1.0;$(touch${IFS}pwned)`id`";
    auto task = handlers::legal::handle_legal_action(s, LegalAction::OpenTerms{});
    const auto url = opened_url(task);
    ASSERT_TRUE(url);
    ASSERT_TRUE(platform::open_url(*url));
    // The opener may still be running when open_url returns, so the record is polled for: 200
    // rounds of 20 ms, about 4 seconds at most.
    for (int i = 0; i < 200 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::setenv("PATH", old_path.c_str(), 1);
    // PATH is restored before this check, so a missing record does not leave the changed PATH to
    // later tests.
    ASSERT_TRUE(fs::exists(record));
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    // The script ends each argument with a line break, so one line holding the whole address
    // proves that it arrived as a single argument.
    EXPECT_EQ(text.str(), "https://example.test/site?lang=en&v=1.0;$(touch${IFS}pwned)`id`/terms\n");
    // Had the touch in the address been run, its file would be in the directory the child process
    // inherits.
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST(LegalAnswers, AcceptRecordsTheVersionAndDeclineClosesInOrder) {
    // Called for its effect on the environment: Accept below saves the preferences, which must
    // land in the test's folder.
    scratch();
    AppState s = fresh_state();
    s.shell.show_legal_dialog = true;
    auto analytics = std::make_shared<RecordingAnalytics>();
    s.export_session.analytics = analytics;
    auto accepted = handlers::legal::handle_legal_action(s, LegalAction::Accept{});
    // Accept leaves no task behind; the flags and the event are already in place when the handler
    // returns.
    EXPECT_TRUE(accepted.is_none());
    EXPECT_FALSE(s.shell.show_legal_dialog);
    EXPECT_TRUE(s.preferences.legal.accepted);
    EXPECT_EQ(s.preferences.legal.accepted_version, "1.0");
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].first, "legal_accepted");
    ASSERT_TRUE(analytics->events[0].second.find("version"));
    EXPECT_EQ(analytics->events[0].second.find("version")->as_string(), "1.0");

    // Decline runs on the same state and recorder, so its event becomes the second one, at index
    // 1. It is recorded while the handler runs, before anyone acts on the returned close.
    auto declined = handlers::legal::handle_legal_action(s, LegalAction::Decline{});
    ASSERT_EQ(declined.actions().size(), 1u);
    // The runtime's orderly close, not an exit inside the handler.
    EXPECT_EQ(declined.actions()[0].kind, ui::detail::TaskAction::Kind::CloseWindow);
    ASSERT_EQ(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events[1].first, "legal_declined");
}

}  // namespace
}  // namespace corvanta::app
