// The real credential store: a private session bus with a keyring daemon. The test re-runs itself
// inside `dbus-run-session` and skips, saying why, when the tools or the bus are missing.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/credential_store.h"
#include "platform/process.h"
#include "strava/temp_dir.h"

namespace corvanta::platform {
namespace {

constexpr const char* kInsideSession = "CORVANTA_SECRET_SERVICE_SESSION";

bool on_path(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    for (std::size_t at = 0; at <= rest.size();) {
        const auto colon = rest.find(':', at);
        const std::string dir = rest.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
        if (!dir.empty() && ::access((std::filesystem::path(dir) / tool).c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) break;
        at = colon + 1;
    }
    return false;
}

TEST(SecretService, StoresReadsAndDeletesAnEntry) {
    if (!std::getenv(kInsideSession)) {
        for (const char* tool : {"dbus-run-session", "dbus-send", "gnome-keyring-daemon", "timeout"})
            if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed (packages dbus and gnome-keyring)";
        strava::testing::ScratchDir home;
        std::filesystem::create_directories(home.path() / "run");
        std::filesystem::permissions(home.path() / "run", std::filesystem::perms::owner_all);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        // A keyring of its own in a scratch home, unlocked with a throw-away password. The test
        // waits for the unlocked daemon to own the service name: a call before that starts a second
        // daemon by bus activation, whose keyring is locked, and a store then waits on an unlock
        // prompt no one answers. Bounded, so a hang reads as a failure.
        const std::string script =
            "export HOME=\"$1\" XDG_DATA_HOME=\"$1/data\" XDG_RUNTIME_DIR=\"$1/run\" " + std::string(kInsideSession) +
            "=1; printf 'throw-away' | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 77; "
            "i=0; until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
            "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; do "
            "i=$((i+1)); [ $i -gt 300 ] && exit 77; sleep 0.1; done; "
            "exec timeout 120 \"$0\" --gtest_filter=SecretService.StoresReadsAndDeletesAnEntry";
        auto run = run_process({"dbus-run-session", "--", "sh", "-c", script, self, home.path().string()});
        if (!run) GTEST_SKIP() << "cannot start dbus-run-session: " << run.error().message;
        if (run->exit_code == 77 || run->stdout_text.find("[==========]") == std::string::npos)
            GTEST_SKIP() << "no session bus or keyring daemon could be started: " << run->stderr_text;
        EXPECT_EQ(run->exit_code, 0) << run->stdout_text << run->stderr_text;
        EXPECT_NE(run->stdout_text.find("[  PASSED  ] 1 test"), std::string::npos) << run->stdout_text;
        return;
    }
    auto store = secret_service_store();
    const std::string service = "corvanta-strava-test";
    auto missing = store->read(service, "oauth-tokens");
    ASSERT_TRUE(missing) << missing.error().message;
    EXPECT_FALSE(*missing);
    auto first = store->write(service, "oauth-tokens", R"({"a":1})");
    ASSERT_TRUE(first) << first.error().message;
    ASSERT_TRUE(store->write(service, "oauth-tokens", R"({"a":2})"));
    auto read = store->read(service, "oauth-tokens");
    ASSERT_TRUE(read && *read);
    EXPECT_EQ(**read, R"({"a":2})");
    EXPECT_FALSE(*store->read(service, "other-account"));
    ASSERT_TRUE(store->remove(service, "oauth-tokens"));
    ASSERT_TRUE(store->remove(service, "oauth-tokens"));
    EXPECT_FALSE(*store->read(service, "oauth-tokens"));
}

// Without a keyring the store says it is missing, which the token store reports apart from a
// refusal. Each case re-runs this test in an environment of its own, since the bus connection is
// kept for the life of a process.
constexpr const char* kMissingStoreCase = "CORVANTA_MISSING_STORE_CASE";

TEST(SecretService, AMissingKeyringIsToldApart) {
    if (std::getenv(kMissingStoreCase)) {
        auto read = secret_service_store()->read("corvanta-strava-test", "oauth-tokens");
        ASSERT_FALSE(read);
        EXPECT_TRUE(store_unavailable(read.error())) << read.error().message;
        EXPECT_FALSE(secret_service_store()->write("corvanta-strava-test", "oauth-tokens", "{}"));
        return;
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=SecretService.AMissingKeyringIsToldApart";
    struct Case {
        const char* name;
        std::vector<std::string> argv;
    };
    // (A private bus would start a keyring daemon itself where one is installed.)
    const Case cases[] = {
        {"no session bus",
         {"env", "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/corvanta-bus",
          "DISPLAY=", std::string(kMissingStoreCase) + "=1", self, filter}},
        {"no bus address and no display to find one",
         {"env", "-u", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY=", "XDG_RUNTIME_DIR=/nonexistent",
          std::string(kMissingStoreCase) + "=1", self, filter}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = run_process(c.argv);
        ASSERT_TRUE(run) << run.error().message;
        EXPECT_EQ(run->exit_code, 0) << run->stdout_text << run->stderr_text;
        EXPECT_NE(run->stdout_text.find("[  PASSED  ] 1 test"), std::string::npos) << run->stdout_text;
    }
}

}  // namespace
}  // namespace corvanta::platform
