#pragma once
// What the application feeds the crash-report client: breadcrumbs of user actions and tagged
// reports of failed exports and imports. Without a bound client these do nothing (imports
// still log their line).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/value.h"
#include "crash/report_client.h"

namespace corvanta::crash {

// One breadcrumb: type "default", level info, the current UTC time, no data.
void add_breadcrumb(std::string_view category, std::string_view message);
// The same with a data map (written in key order).
void add_breadcrumb(std::string_view category, std::string_view message, std::map<std::string, BreadcrumbValue> data);

// Captures the message inside a scope of its own tagged export.stage=<stage> (when given) and
// event.kind=export_failure; the event id as a 36-character UUID text, or none when no client is
// bound.
std::optional<std::string> report_export_failure(std::optional<std::string_view> stage, std::string_view message);

// "Failed to import clip: <error>" / "Failed to create video pipeline: <error>" at error level,
// inside a scope of its own: tag event.kind=video_import_failure, the string properties platform,
// import_branch and extension as video.* tags, and the context "video_import" holding every
// property. The scope is popped before returning.
void report_import_failure(const json::Value& properties, std::string_view error);
void report_pipeline_failure(const json::Value& properties, std::string_view error);

// Logs whether crash reporting is on (never the DSN); called once logging exists.
void log_reporting_status();

// A native fault block left by an earlier run in `report_file` becomes a report (when a client is
// bound) and the file is removed; returns true when there was one. Only a regular file of at most
// kMaxNativeReportBytes is read (a larger one is removed unread; anything else is set aside).
inline constexpr std::uint64_t kMaxNativeReportBytes = 1u << 20;
bool collect_native_crash_report(const std::filesystem::path& report_file);

}  // namespace corvanta::crash
