#include "crash/report_client.h"

#include <fstream>
#include <gtest/gtest.h>
#include <mutex>

#include "core/panic.h"
#include "crash/diagnostics.h"
#include "logging/capture_sink.h"

namespace corvanta::crash {
namespace {

json::Value import_properties(const char* extension) {
    json::Value p = json::Value::object();
    p.set("platform", "linux");
    p.set("import_branch", "plain");
    p.set("extension", extension);
    return p;
}

struct DsnCase {
    const char* text;
    bool valid;
    const char* url;
};

TEST(Dsn, ParseTable) {
    const DsnCase cases[] = {
        {"https://abc123@o1.ingest.example.com/42", true, "https://o1.ingest.example.com/api/42/envelope/"},
        {"http://key@localhost:9000/sub/path/7", true, "http://localhost:9000/sub/path/api/7/envelope/"},
        {"https://key:oldsecret@host/5/", true, "https://host/api/5/envelope/"},
        {"ftp://key@host/1", false, ""},
        {"https://host/1", false, ""},
        {"https://key@host/", false, ""},
        {"not a dsn", false, ""},
    };
    for (const DsnCase& c : cases) {
        auto d = Dsn::parse(c.text);
        EXPECT_EQ(static_cast<bool>(d), c.valid) << c.text;
        if (d && c.valid) {
            EXPECT_EQ(d->envelope_url(), c.url);
        }
    }
}

struct Recorder {
    std::mutex mutex;
    std::vector<std::string> sent;
    bool fail = false;
    Transport transport() {
        return [this](const Dsn&, std::string_view envelope) -> Status {
            std::lock_guard lock(mutex);
            if (fail) return corvanta::fail("offline");
            sent.emplace_back(envelope);
            return ok();
        };
    }
};

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        outbox_ = std::filesystem::temp_directory_path() / ("cv_outbox_" + std::to_string(::getpid()));
        std::filesystem::remove_all(outbox_);
        options_.dsn = *Dsn::parse("https://publickey77@reports.example.com/42");
        options_.outbox = outbox_;
    }
    void TearDown() override { std::filesystem::remove_all(outbox_); }
    std::size_t outbox_files() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(outbox_)) ++n;
        return n;
    }
    std::filesystem::path outbox_;
    ClientOptions options_;
};

TEST_F(ClientTest, CaptureSendsEnvelopeWithTagsAndLastHundredBreadcrumbs) {
    Recorder rec;
    Client client(options_, rec.transport());
    for (int i = 0; i < 105; ++i) client.add_breadcrumb(Breadcrumb{"default", "ui", "crumb " + std::to_string(i), "info", {}});
    std::optional<std::string> id;
    {
        ScopedTags scope(std::map<std::string, std::string>{{"video.platform", "linux"}});
        Event e;
        e.message = "export \"broke\"\n";
        e.tags = {{"event.kind", "export_failure"}};
        id = client.capture(std::move(e));
    }
    ASSERT_TRUE(client.flush(std::chrono::seconds(5)));
    ASSERT_TRUE(id);
    ASSERT_EQ(id->size(), 36u);
    ASSERT_EQ(rec.sent.size(), 1u);
    const std::string& env = rec.sent[0];
    EXPECT_NE(env.find("\"type\":\"event\""), std::string::npos);
    EXPECT_NE(env.find("\"release\":\"corvanta@"), std::string::npos);
    EXPECT_NE(env.find("\"environment\":\"production\""), std::string::npos);
    EXPECT_NE(env.find("\"event.kind\":\"export_failure\""), std::string::npos);
    EXPECT_NE(env.find("\"video.platform\":\"linux\""), std::string::npos);
    EXPECT_NE(env.find("export \\\"broke\\\"\\n"), std::string::npos);
    EXPECT_EQ(env.find("crumb 4\""), std::string::npos);
    EXPECT_NE(env.find("crumb 5\""), std::string::npos);
    EXPECT_NE(env.find("crumb 104\""), std::string::npos);
    EXPECT_EQ(env.find("publickey77"), std::string::npos) << "the DSN never goes into a report";
    EXPECT_EQ(outbox_files(), 0u);
    EXPECT_EQ(client.breadcrumbs().size(), 100u);
}

TEST_F(ClientTest, BreadcrumbDataIsWrittenInKeyOrderWithNullForNonFiniteNumbers) {
    Recorder rec;
    Client client(options_, rec.transport());
    Breadcrumb b{"default", "export.filter_graph", "building video filter graph", "info", {}};
    b.data = {{"source_fps", std::nan("")},
              {"filter_spec", std::string("hflip,\"x\"")},
              {"is_hdr_export", false},
              {"output_width", 1920.0},
              {"codec", BreadcrumbValue{}}};
    client.add_breadcrumb(b);
    client.add_breadcrumb(Breadcrumb{"default", "ui", "plain", "info", {}});
    ASSERT_TRUE(client.capture_message("boom"));
    ASSERT_TRUE(client.flush(std::chrono::seconds(5)));
    ASSERT_EQ(rec.sent.size(), 1u);
    const std::string& env = rec.sent[0];
    EXPECT_NE(
        env.find(
            R"("data":{"codec":null,"filter_spec":"hflip,\"x\"","is_hdr_export":false,"output_width":1920,"source_fps":null})"),
        std::string::npos)
        << env;
    EXPECT_NE(env.find(R"("message":"plain","level":"info","timestamp")"), std::string::npos) << "no data member when empty";
    EXPECT_EQ(std::count(env.begin(), env.end(), '\n'), 3) << "the data adds no line to the envelope";
}

TEST_F(ClientTest, CaptureGivesNoIdWhenTheReportCannotBeStored) {
    Recorder rec;
    Client client(options_, rec.transport());
    std::filesystem::remove_all(outbox_);
    std::ofstream(outbox_) << "a file where the outbox folder should be";
    EXPECT_EQ(client.capture_message("lost"), std::nullopt);
    EXPECT_TRUE(client.flush(std::chrono::seconds(5)));
    EXPECT_TRUE(rec.sent.empty());
    std::filesystem::remove(outbox_);
}

TEST_F(ClientTest, UnsentReportsWaitInOutboxForNextRun) {
    Recorder offline;
    offline.fail = true;
    {
        Client client(options_, offline.transport());
        client.capture_message("first");
        client.flush(std::chrono::seconds(5));
    }
    EXPECT_EQ(outbox_files(), 1u);
    Recorder online;
    Client next(options_, online.transport());
    ASSERT_TRUE(next.flush(std::chrono::seconds(5)));
    ASSERT_EQ(online.sent.size(), 1u);
    EXPECT_NE(online.sent[0].find("\"formatted\":\"first\""), std::string::npos);
    EXPECT_EQ(outbox_files(), 0u);
}

class InitTest : public ClientTest {
protected:
    void TearDown() override {
        ::unsetenv(kDsnVariable);
        set_panic_hook(nullptr);
        ClientTest::TearDown();
    }
};

TEST_F(InitTest, NoDsnBindsNothingAndReportsAreNoOps) {
    ::unsetenv(kDsnVariable);
    auto guard = init_crash_reporting(CrashReportingOptions{"", {}, outbox_});
    ASSERT_TRUE(guard);
    EXPECT_FALSE(guard->enabled());
    EXPECT_EQ(current_client(), nullptr);
    EXPECT_EQ(report_export_failure("encode", "encoder died"), std::nullopt);
    add_breadcrumb("export", "started");  // nothing to add to, nothing breaks

    testing::ScopedCapture capture;
    report_import_failure(import_properties("mp4"), "no video stream");
    log_reporting_status();
    const auto events = capture.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].message, "Failed to import clip: no video stream");
    EXPECT_EQ(events[0].level, log::Level::Error);
    EXPECT_EQ(events[1].message, "crash reporting disabled: no DSN configured");
}

TEST_F(InitTest, InvalidDsnStopsStartUp) {
    ::setenv(kDsnVariable, "https://no-key-here/1", 1);
    auto guard = init_crash_reporting(CrashReportingOptions{"", {}, outbox_});
    ASSERT_FALSE(guard);
    EXPECT_TRUE(guard.error().message.starts_with("invalid value for DSN: ")) << guard.error().message;
}

TEST_F(InitTest, EnvironmentDsnWinsAndLogLayerFeedsClient) {
    Recorder rec;
    ::setenv(kDsnVariable, "https://envkey@reports.example.com/9", 1);
    {
        auto guard =
            init_crash_reporting(CrashReportingOptions{"https://settingkey@other.example.com/1", rec.transport(), outbox_});
        ASSERT_TRUE(guard);
        ASSERT_TRUE(guard->enabled());
        auto client = current_client();
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->options().dsn.public_key, "envkey");

        // Through the log layer: info becomes a breadcrumb, an error a tagged report.
        auto layer = report_layer();
        auto sink = std::make_shared<testing::CaptureSink>();
        const log::Field token[] = {{"access_token", "s3cr3t"}};
        layer(log::Record{log::Level::Info, "corvanta::export", "export started", {}, std::chrono::system_clock::now()});
        layer(log::Record{log::Level::Debug, "corvanta::export", "ignored", {}, std::chrono::system_clock::now()});
        {
            ScopedTags tags(std::map<std::string, std::string>{{"event.kind", "video_import_failure"}});
            layer(log::Record{log::Level::Error, "corvanta::app::video_loading", "Failed to import clip: x", token,
                              std::chrono::system_clock::now()});
        }
        const auto id = report_export_failure("encode", "encoder died");
        ASSERT_TRUE(id);
        EXPECT_EQ(id->size(), 36u);
        ASSERT_TRUE(client->flush(std::chrono::seconds(5)));
        ASSERT_EQ(client->breadcrumbs().size(), 1u);
        EXPECT_EQ(client->breadcrumbs()[0].message, "export started");
    }  // guard drop closes and unbinds
    EXPECT_EQ(current_client(), nullptr);
    ASSERT_EQ(rec.sent.size(), 2u);
    EXPECT_NE(rec.sent[0].find("\"event.kind\":\"video_import_failure\""), std::string::npos);
    EXPECT_NE(rec.sent[0].find("\"access_token\":\"[redacted]\""), std::string::npos);
    EXPECT_EQ(rec.sent[0].find("s3cr3t"), std::string::npos);
    EXPECT_NE(rec.sent[1].find("\"export.stage\":\"encode\""), std::string::npos);
}

TEST_F(InitTest, ReportsTagOnlyTextPropertiesKeepEveryPropertyAsContextAndPopTheirScope) {
    Recorder rec;
    ::setenv(kDsnVariable, "https://envkey@reports.example.com/9", 1);
    auto guard = init_crash_reporting(CrashReportingOptions{"", rec.transport(), outbox_});
    ASSERT_TRUE(guard && guard->enabled());
    // The error record becomes a report through the log layer, as at run time.
    struct LayerSink : testing::CaptureSink {
        std::function<void(const log::Record&)> layer = report_layer();
        void write(const log::Record& r) override {
            layer(r);
            CaptureSink::write(r);
        }
    };
    log::uninstall_sink();
    log::install_sink(std::make_shared<LayerSink>());
    json::Value numeric = import_properties("mp4");
    numeric.set("extension", 4);
    report_import_failure(numeric, "no video stream");
    log::uninstall_sink();
    EXPECT_EQ(scope_depth(), 0u);
    ASSERT_TRUE(report_export_failure(std::nullopt, "muxer failed"));
    EXPECT_EQ(scope_depth(), 0u);
    ASSERT_TRUE(current_client()->flush(std::chrono::seconds(5)));
    ASSERT_EQ(rec.sent.size(), 2u);
    const std::string& import = rec.sent[0];
    EXPECT_NE(import.find("\"video.platform\":\"linux\""), std::string::npos);
    EXPECT_EQ(import.find("video.extension"), std::string::npos);
    EXPECT_NE(import.find("\"contexts\":{\"video_import\":{\"platform\":\"linux\",\"import_branch\":\"plain\",\"extension\":4}}"),
              std::string::npos)
        << import;
    const std::string& exported = rec.sent[1];
    EXPECT_NE(exported.find("\"tags\":{\"event.kind\":\"export_failure\"}"), std::string::npos) << exported;
    EXPECT_NE(exported.find("muxer failed"), std::string::npos);
    EXPECT_EQ(exported.find("video_import"), std::string::npos);  // nothing left over from the import's scope
}

TEST_F(InitTest, ImportFailureWithClientIsLoggedOnceInsideTaggedScope) {
    Recorder rec;
    ::setenv(kDsnVariable, "https://envkey@reports.example.com/9", 1);
    auto guard = init_crash_reporting(CrashReportingOptions{"", rec.transport(), outbox_});
    ASSERT_TRUE(guard && guard->enabled());
    struct TagSink : testing::CaptureSink {
        std::map<std::string, std::string> tags_seen;
        void write(const log::Record& r) override {
            tags_seen = current_scope_tags();
            CaptureSink::write(r);
        }
    };
    auto sink = std::make_shared<TagSink>();
    log::uninstall_sink();
    log::install_sink(sink);
    report_pipeline_failure(import_properties("insv"), "shader failed");
    log::uninstall_sink();
    ASSERT_EQ(sink->events().size(), 1u);
    EXPECT_EQ(sink->events()[0].message, "Failed to create video pipeline: shader failed");
    EXPECT_EQ(sink->tags_seen["event.kind"], "video_import_failure");
    EXPECT_EQ(sink->tags_seen["video.extension"], "insv");
    EXPECT_TRUE(current_scope_tags().empty());
}

}  // namespace
}  // namespace corvanta::crash
