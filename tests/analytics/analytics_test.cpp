/*
 * Runs the analytics client against a loopback HTTP server and checks the requests that arrive,
 * then tests the helpers it builds on: system facts, ids, the stored device id and the GPU probe.
 * Events are delivered in the background after track() returns, so the client tests poll with
 * eventually() before they read the server's list of requests. Tests that touch the disk work in
 * their own TempFolder, and log records are checked through LogCapture.
 */
#include "analytics/analytics.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "analytics/device_id.h"
#include "analytics/gpu_probe.h"
#include "analytics/ids.h"
#include "common/log_capture.h"
#include "common/loopback_server.h"
#include "core/json/value.h"

namespace corvanta::analytics {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;

// Also serves as a search text: it must be absent from the request target and from the messages
// logged after a failure.
constexpr const char* kKey = "phc_testkey0123456789";

// The process id keeps folders of parallel test runs apart, and the counter those within one
// process.
struct TempFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("cv-analytics-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    TempFolder() { std::filesystem::create_directories(path); }
    ~TempFolder() {
        std::error_code ec;
        // Gives the owner full rights back first, so that removal also works if a test has
        // narrowed them. Errors land in ec because a destructor must not throw.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path, ec);
    }
    // A function-local static is set up on first use, and being atomic it gives distinct numbers
    // even to folders created on several threads.
    static std::atomic<int>& counter() {
        static std::atomic<int> n{0};
        return n;
    }
};

// Polls f for at least 3 seconds (600 waits of 5 ms) and returns as soon as it holds. The last
// call after the loop catches a condition that became true during the final wait. f may run many
// times, so it should only read state.
template <class F>
bool eventually(F f) {
    for (int i = 0; i < 600; ++i) {
        if (f()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return f();
}

// Keeps the order of the object's members, so a comparison with a list checks the order of the
// keys as well as their presence.
std::vector<std::string> keys_of(const json::Value& object) {
    std::vector<std::string> out;
    for (const auto& m : object.as_object()) out.push_back(m.key);
    return out;
}

// A body that isn't valid JSON fails the test with its text shown, and a default Value is returned
// in its place.
json::Value body_of(const LoopbackServer::Seen& s) {
    auto v = json::parse(s.body);
    EXPECT_TRUE(v) << s.body;
    return v ? *v : json::Value();
}

// The order of the members matters: init() reads the server's address and the folder, so both must
// exist before client. Destruction runs in reverse, so the fixture gives up its client before the
// folder is deleted and the server goes away.
struct CaptureFixture {
    LoopbackServer server{[](const LoopbackServer::Seen&) { return LoopbackServer::Reply{200, "{}", {}}; }};
    TempFolder folder;
    std::shared_ptr<Analytics> client = init({kKey, server.base(), folder.path}, false);
};

// One call to track_app_launched() produces two requests: app_launched first, then a $set event
// carrying the person's properties.
TEST(Analytics, LaunchSendsTheLaunchAndPersonEventsInOrder) {
    CaptureFixture f;
    ASSERT_TRUE(f.client);
    track_app_launched(*f.client);
    ASSERT_TRUE(eventually([&] { return f.server.requests().size() == 2u; }));
    const auto seen = f.server.requests();
    EXPECT_EQ(seen[0].path, "/capture/");
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
    // The key travels in the body, as api_key, and must not show up in the request target.
    EXPECT_EQ(seen[0].target.find(kKey), std::string::npos);

    const auto launched = body_of(seen[0]);
    EXPECT_EQ(keys_of(launched), (std::vector<std::string>{"api_key", "event", "distinct_id", "timestamp", "properties"}));
    EXPECT_EQ(launched.find("api_key")->as_string(), kKey);
    EXPECT_EQ(launched.find("event")->as_string(), "app_launched");
    EXPECT_EQ(launched.find("distinct_id")->as_string(), f.client->device_id());
    const std::string stamp = launched.find("timestamp")->as_string();
    // The last six characters are the UTC offset, so the time has to be written in UTC with a
    // numeric offset and not with a "Z".
    EXPECT_EQ(stamp.substr(stamp.size() - 6), "+00:00");
    const auto& p = *launched.find("properties");
    // The event's own property comes first, the shared system facts follow and the session id
    // closes the list. The exact comparison also fails if a property is added, so a new one has to
    // be entered here.
    EXPECT_EQ(keys_of(p),
              (std::vector<std::string>{"cold_start", "$app_version", "$os", "arch", "build_type", "app_type", "os_version",
                                        "cpu_core_count", "ram_gb_bucket", "gpu_adapter_name", "gpu_backend", "$session_id"}));
    EXPECT_TRUE(p.find("cold_start")->as_bool());
    EXPECT_EQ(p.find("$os")->as_string(), "linux");
    EXPECT_EQ(p.find("$app_version")->as_string(), "1.7.12");
    EXPECT_TRUE(p.find("gpu_adapter_name")->is_null());  // no probe, no export yet
    // 36 characters is the text form of a UUID: 32 hex digits and 4 hyphens.
    EXPECT_EQ(p.find("$session_id")->as_string().size(), 36u);

    const auto person = body_of(seen[1]);
    EXPECT_EQ(person.find("event")->as_string(), "$set");
    const auto& pp = *person.find("properties");
    EXPECT_EQ(keys_of(pp), (std::vector<std::string>{"$set", "$set_once"}));
    EXPECT_EQ(pp.find("$set_once")->find("first_seen_version")->as_string(), "1.7.12");
    EXPECT_EQ(pp.find("$set")->find("app_type")->as_string(), "desktop_app");
}

// Properties given by the caller take precedence over the shared ones with the same key, and
// properties that aren't an object are sent as they are, with nothing merged in.
TEST(Analytics, CallerPropertiesWinAndNonObjectsTravelUnchanged) {
    CaptureFixture f;
    json::Value props = json::Value::object();
    props.set("app_type", "cli");
    // An explicit null counts as a value from the caller, so the session id must not replace it.
    props.set("$session_id", nullptr);
    f.client->track("theme_changed", std::move(props));
    f.client->track("project_opened", nullptr);
    // Set after two events have been tracked, to show that a later event picks up the new adapter
    // name.
    f.client->set_gpu_info("Export GPU", "Gl");
    f.client->track("export_started", json::Value::object());
    ASSERT_TRUE(eventually([&] { return f.server.requests().size() == 3u; }));
    const auto seen = f.server.requests();
    const auto first = body_of(seen[0]);
    EXPECT_EQ(first.find("properties")->find("app_type")->as_string(), "cli");
    EXPECT_TRUE(first.find("properties")->find("$session_id")->is_null());
    EXPECT_EQ(keys_of(*first.find("properties")).front(), "app_type");  // the caller's place is kept
    EXPECT_TRUE(body_of(seen[1]).find("properties")->is_null());
    EXPECT_EQ(body_of(seen[2]).find("properties")->find("gpu_adapter_name")->as_string(), "Export GPU");
}

// Covers the failure path: a 500 reply costs that one event, leaves a debug record and doesn't
// block the queue.
TEST(Analytics, AFailedEventIsDroppedAndTheNextIsSent) {
    std::atomic<int> calls{0};
    // The post-increment compares the old count, so the first request gets 500 and later ones get
    // 200.
    LoopbackServer server([&](const LoopbackServer::Seen&) { return LoopbackServer::Reply{calls++ == 0 ? 500 : 200, "{}", {}}; });
    TempFolder folder;
    test::LogCapture logs;
    auto client = init({kKey, server.base(), folder.path}, false);
    client->track("first", json::Value::object());
    client->track("second", json::Value::object());
    ASSERT_TRUE(eventually([&] { return server.requests().size() == 2u; }));
    // Leaves time for a repeated request to show up; without the pause the count below could pass
    // too early.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server.requests().size(), 2u);  // no retry
    // Polled separately, because the client can log the failure only after the server has already
    // recorded the request.
    ASSERT_TRUE(eventually([&] { return logs.with_message("Analytics event failed").size() == 1u; }));
    const auto failed = logs.with_message("Analytics event failed")[0];
    EXPECT_EQ(failed.level, log::Level::Debug);
    EXPECT_EQ(failed.field("status"), "500");
    EXPECT_EQ(failed.field("event"), "first");
    for (const auto& e : logs.events()) EXPECT_EQ(e.message.find(kKey), std::string::npos);
}

// init() returns no client for an empty key, an empty address or plain HTTP to a host that isn't
// local. A refused start must leave no trace either: no request and no device id file.
TEST(Analytics, NothingLeavesWithoutBothSettingsOrOverPlainHttpElsewhere) {
    LoopbackServer server;
    TempFolder folder;
    EXPECT_FALSE(init({"", server.base(), folder.path}, false));
    EXPECT_FALSE(init({kKey, "", folder.path}, false));
    EXPECT_FALSE(init({kKey, "http://analytics.example.com", folder.path}, false));
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(std::filesystem::exists(folder.path / kDeviceIdFileName));
}

// Three replies of 300 ms each would take about 900 ms if track() waited for them. Staying below
// 100 ms shows that it only queues the event.
TEST(Analytics, TrackingNeverWaitsForASlowServer) {
    LoopbackServer server([](const LoopbackServer::Seen&) {
        std::this_thread::sleep_for(300ms);
        return LoopbackServer::Reply{200, "{}", {}};
    });
    TempFolder folder;
    auto client = init({kKey, server.base(), folder.path}, false);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) client->track("overlay_toggled", json::Value::object());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
    // One at a time, in order; wait for them so no request outlives the server.
    ASSERT_TRUE(eventually([&] { return server.requests().size() == 3u; }));
}

// The RAM rows sit on the edges of the buckets: one byte below 6 GiB still gives "4" and 6 GiB
// gives "8", while 47.9 GiB gives "32" and 48 GiB "64+".
TEST(SystemInfo, BucketsAndVersionsFollowTheirRules) {
    constexpr std::uint64_t gib = std::uint64_t{1} << 30;
    const std::pair<std::uint64_t, const char*> rams[] = {
        {0, "4"},         {6 * gib - 1, "4"}, {6 * gib, "8"}, {16 * gib, "16"}, {static_cast<std::uint64_t>(47.9 * gib), "32"},
        {48 * gib, "64+"}};
    for (const auto& [bytes, bucket] : rams) EXPECT_EQ(ram_gb_bucket(bytes), bucket) << bytes;
    // At most the first two parts are kept, joined by a dot, so "6.1.0-18-amd64" becomes "6.1" and
    // "11 (22631)" becomes "11.(22631)". An empty second part is dropped ("6." gives "6"), but an
    // empty first part stays ("-rc1" gives ".rc1"). Blank text gives "unknown".
    const std::pair<const char*, const char*> versions[] = {{"6.1.0-18-amd64", "6.1"},
                                                            {"11 (22631)", "11.(22631)"},
                                                            {"10.0.19045", "10.0"},
                                                            {"  \t ", "unknown"},
                                                            {"6", "6"},
                                                            {"6.", "6"},
                                                            {"-rc1", ".rc1"}};
    for (const auto& [text, expected] : versions) EXPECT_EQ(normalize_os_version(text), expected) << text;
    const auto info = system_info();
    EXPECT_EQ(info.os, "linux");
    EXPECT_GT(info.cpu_core_count, 0u);
    // system_info() leaves the GPU backend unset; it is filled in later, as the GpuProbe test
    // shows.
    EXPECT_FALSE(info.gpu_backend);
}

// A version 7 UUID begins with its time in milliseconds, so an id made for 1 ms later compares
// greater as plain text. Character 14 is the version digit, and character 19 holds the variant,
// which limits it to 8, 9, a or b.
TEST(Ids, SessionIdsAreVersionSevenAndSortByTime) {
    const auto t = std::chrono::system_clock::now();
    const std::string a = uuid_v7(t), b = uuid_v7(t + 1ms);
    EXPECT_EQ(a.size(), 36u);
    EXPECT_EQ(a[14], '7');
    EXPECT_TRUE(std::string("89ab").find(a[19]) != std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_EQ(uuid_v4()[14], '4');
}

// A stored id is returned without the white space around it while the file stays as it was. A file
// that is empty or holds only white space is treated as having no id, and a new one is written.
TEST(DeviceId, IsKeptTrimmedAndReplacedWhenBlank) {
    TempFolder folder;
    const auto file = folder.path / "corvanta" / kDeviceIdFileName;
    std::filesystem::create_directories(file.parent_path());
    {
        // The temporary stream is closed at the end of this statement, so the text is on file
        // before the id is loaded.
        std::ofstream(file) << "  0b6c8f7e-1111-4222-8333-444455556666\n";
        test::LogCapture logs;
        EXPECT_EQ(load_or_create_device_id(file.parent_path()), "0b6c8f7e-1111-4222-8333-444455556666");
        EXPECT_TRUE(logs.with_message("Created new analytics device ID").empty());
        EXPECT_TRUE(logs.with_message("Failed to persist analytics device ID").empty());
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text, "  0b6c8f7e-1111-4222-8333-444455556666\n");  // not rewritten
    }
    for (const char* blank : {"", " \n\t "}) {
        std::ofstream(file) << blank;
        test::LogCapture logs;
        const std::string id = load_or_create_device_id(file.parent_path());
        EXPECT_EQ(id.size(), 36u);
        EXPECT_EQ(id[14], '4');
        EXPECT_EQ(logs.with_message("Created new analytics device ID").size(), 1u);
        // Getting the same id from a second load proves that the new one was stored and not just
        // returned.
        EXPECT_EQ(load_or_create_device_id(file.parent_path()), id);
    }
    // The test asks for no particular mode when it creates the folder and the file, so the
    // owner-only modes checked here are load_or_create_device_id()'s to ensure.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A pipe at the id's name would hold the start that reads it: it is set aside and an id of its
// own written in its place.
TEST(DeviceId, APipeAtItsNameIsReplacedWithoutWaiting) {
    TempFolder folder;
    const auto file = folder.path / "corvanta" / kDeviceIdFileName;
    std::filesystem::create_directories(file.parent_path());
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    ::alarm(10);  // a read held by the pipe ends the test here
    const std::string id = load_or_create_device_id(file.parent_path());
    ::alarm(0);
    EXPECT_EQ(id.size(), 36u);
    // The pipe must be gone from this name, since a later start would otherwise meet it again.
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(load_or_create_device_id(file.parent_path()), id);
}

// Without a writable folder the caller still gets a usable id, but it lasts for that call only:
// the second call makes a different one. Each call logs both failures once, hence the counts of 2.
TEST(DeviceId, AnUnwritableFolderCostsOnlyWarnings) {
    TempFolder folder;
    // A plain file where the folder's parent should be: not even root can write below it.
    std::ofstream(folder.path / "state") << "x";
    test::LogCapture logs;
    const std::string a = load_or_create_device_id(folder.path / "state" / "corvanta");
    const std::string b = load_or_create_device_id(folder.path / "state" / "corvanta");
    EXPECT_EQ(a.size(), 36u);
    EXPECT_NE(a, b);
    EXPECT_EQ(logs.with_message("Failed to create analytics directory").size(), 2u);
    EXPECT_EQ(logs.with_message("Failed to persist analytics device ID").size(), 2u);
}

// Needs a machine where a GL context can be created without a window; elsewhere the first
// assertion ends the test.
TEST(GpuProbe, FindsTheGlAdapterAndNeverOverwritesAnExportsValues) {
    const auto gpu = probe_gpu();
    ASSERT_TRUE(gpu) << "a surfaceless EGL context is expected on this machine";
    EXPECT_EQ(gpu->backend, "Gl");
    EXPECT_FALSE(gpu->adapter_name.empty());

    SharedSystemInfo facts;
    apply_probed_gpu(facts, *gpu);
    EXPECT_EQ(facts.info.gpu_backend, "Gl");
    // Name and backend are treated separately: the name already present is kept, while the
    // backend, cleared here, is filled from the probe.
    facts.info.gpu_adapter_name = "Export GPU";
    facts.info.gpu_backend.reset();
    apply_probed_gpu(facts, ProbedGpu{"Probe GPU", "Gl"});
    EXPECT_EQ(facts.info.gpu_adapter_name, "Export GPU");
    EXPECT_EQ(facts.info.gpu_backend, "Gl");
}

}  // namespace
}  // namespace corvanta::analytics
