#include "crash/diagnostics.h"

#include <fstream>
#include <sstream>

#include "core/log.h"
#include "crash/report_client.h"

namespace corvanta::crash {
namespace {
constexpr const char* kVideoLoadingTarget = "corvanta::app::video_loading";

void report_with_scope(std::string_view prefix, ImportFailureReport report) {
    const std::string line = std::string(prefix) + report.error;
    if (current_client()) {
        ScopedTags scope({{"event.kind", "video_import_failure"},
                          {"video.platform", report.platform},
                          {"video.import_branch", report.import_branch},
                          {"video.extension", report.extension}});
        log::event(log::Level::Error, kVideoLoadingTarget, line, {});
        return;
    }
    log::event(log::Level::Error, kVideoLoadingTarget, line, {});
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

std::optional<std::string> capture_export_failure(std::string_view message, std::string_view stage) {
    auto client = current_client();
    if (!client) return std::nullopt;
    Event e;
    e.message = std::string(message);
    e.tags = {{"event.kind", "export_failure"}, {"export.stage", std::string(stage)}};
    return client->capture(std::move(e));
}

void report_import_failure(ImportFailureReport report) { report_with_scope("Failed to import clip: ", std::move(report)); }

void report_pipeline_failure(ImportFailureReport report) {
    report_with_scope("Failed to create video pipeline: ", std::move(report));
}

void log_reporting_status() {
    if (auto client = current_client())
        log::event(log::Level::Info, "corvanta::crash", "crash reporting enabled",
                   {{"release", client->options().release}, {"environment", client->options().environment}});
    else
        log::info("corvanta::crash", "crash reporting disabled: no DSN configured");
}

bool collect_native_crash_report(const std::filesystem::path& report_file) {
    std::error_code ec;
    if (report_file.empty() || std::filesystem::file_size(report_file, ec) == 0 || ec) return false;
    std::ifstream in(report_file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    in.close();
    if (auto client = current_client()) {
        Event e;
        e.level = "fatal";
        e.logger = "native";
        e.message = "[NATIVE CRASH] native fault in an earlier run";
        e.extra.emplace_back("report", ss.str());
        client->capture(std::move(e));
    }
    log::event(log::Level::Warn, "corvanta::crash", "native fault report from the previous run",
               {{"path", report_file.string()}, {"report", ss.str()}});
    std::filesystem::remove(report_file, ec);
    return true;
}

}  // namespace corvanta::crash
