/*
 * Turns what the application notices into crash-report data: user actions become breadcrumbs,
 * failed exports and imports become tagged events, and a fault block left by an earlier run
 * becomes a fatal event. Export failures and native faults go straight to the bound client. Import
 * failures are logged at Error level, so they become events when report_layer() receives the
 * record. A Scope has to stay open until the capture, because the client reads the tags of the
 * calling thread at that moment.
 */
#include "crash/diagnostics.h"

#include <unistd.h>

#include "core/json/writer.h"
#include "core/log.h"
#include "core/regular_file.h"
#include "crash/report_client.h"

namespace corvanta::crash {
namespace {
constexpr const char* kVideoLoadingTarget = "corvanta::app::video_loading";

// The scope is still open when the line is logged, so an event captured from that record on this
// thread carries the tags and the context.
void report_with_scope(std::string_view prefix, const json::Value& properties, std::string_view error) {
    Scope scope;
    scope.set_tag("event.kind", "video_import_failure");
    for (const auto& [property, tag] :
         {std::pair{"platform", "video.platform"}, std::pair{"import_branch", "video.import_branch"},
          std::pair{"extension", "video.extension"}})
        if (const json::Value* v = properties.find(property); v && v->is_string()) scope.set_tag(tag, v->as_string());
    json::Writer w = json::Writer::compact();
    // The client pastes context text into its payload as raw JSON, so properties that are not an
    // object are replaced by an empty one.
    json::write_value(w, properties.is_object() ? properties : json::Value::object());
    scope.set_context("video_import", w.take().value_or("{}"));
    log::event(log::Level::Error, kVideoLoadingTarget, std::string(prefix) + std::string(error), {});
}
}  // namespace

void add_breadcrumb(std::string_view category, std::string_view message) { add_breadcrumb(category, message, {}); }

void add_breadcrumb(std::string_view category, std::string_view message, std::map<std::string, BreadcrumbValue> data) {
    auto client = current_client();
    if (!client) return;
    Breadcrumb b;
    b.category = std::string(category);
    b.message = std::string(message);
    b.timestamp = std::chrono::system_clock::now();
    b.data = std::move(data);
    client->add_breadcrumb(std::move(b));
}

// The result is also empty when a client is bound but could not store the report.
std::optional<std::string> report_export_failure(std::optional<std::string_view> stage, std::string_view message) {
    Scope scope;
    if (stage) scope.set_tag("export.stage", std::string(*stage));
    scope.set_tag("event.kind", "export_failure");
    auto client = current_client();
    if (!client) return std::nullopt;
    return client->capture_message(message, "error");
}

void report_import_failure(const json::Value& properties, std::string_view error) {
    report_with_scope("Failed to import clip: ", properties, error);
}

void report_pipeline_failure(const json::Value& properties, std::string_view error) {
    report_with_scope("Failed to create video pipeline: ", properties, error);
}

void log_reporting_status() {
    if (auto client = current_client())
        log::event(log::Level::Info, "corvanta::crash", "crash reporting enabled",
                   {{"release", client->options().release}, {"environment", client->options().environment}});
    else
        log::info("corvanta::crash", "crash reporting disabled: no DSN configured");
}

// When the same path goes to install_native_exception_handler(), this has to run first: the unlink
// would otherwise leave the handler writing to a file without a name.
bool collect_native_crash_report(const std::filesystem::path& report_file) {
    if (report_file.empty()) return false;
    // The fault handler writes a few kilobytes; anything else at the name is not read whole.
    auto report = read_regular_file(report_file, kMaxNativeReportBytes);
    if (!report) {
        if (report.error().kind == RegularFileError::Kind::NotRegular) note_set_aside(report_file);
        if (report.error().kind == RegularFileError::Kind::TooLarge) {
            log::event(log::Level::Warn, "corvanta::crash", "native fault report too large to read; removed",
                       {{"path", report_file.string()}, {"error", report.error().message}});
            ::unlink(report_file.c_str());
        }
        return false;
    }
    // An empty file holds no fault, so it is not reported and stays in place.
    if (report->empty()) return false;
    if (auto client = current_client()) {
        Event e;
        e.level = "fatal";
        e.logger = "native";
        e.message = "[NATIVE CRASH] native fault in an earlier run";
        e.extra.emplace_back("report", *report);
        client->capture(std::move(e));
    }
    // Written with or without a client, and before the file goes, so the text is kept either way.
    // As a warning it does not become a second event in report_layer().
    log::event(log::Level::Warn, "corvanta::crash", "native fault report from the previous run",
               {{"path", report_file.string()}, {"report", *report}});
    ::unlink(report_file.c_str());
    return true;
}

}  // namespace corvanta::crash
