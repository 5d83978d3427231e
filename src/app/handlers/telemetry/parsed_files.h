#pragma once
// Telemetry files parsed on the task pool, waiting for the UI thread by path: the parse answers
// with its selection message and the handler takes the result here. Shared by the import and the
// add-track paths, each with a waiting list of its own.
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "app/handlers/telemetry_import.h"

namespace corvanta::app::handlers::telemetry {

using load::TelemetryParse;

class ParsedFiles {
public:
    void put(const std::filesystem::path& path, TelemetryParse parsed) {
        std::lock_guard lock(mutex_);
        waiting_.emplace(path, std::move(parsed));
    }
    std::optional<TelemetryParse> take(const std::filesystem::path& path) {
        std::lock_guard lock(mutex_);
        const auto it = waiting_.find(path);
        if (it == waiting_.end()) return std::nullopt;
        TelemetryParse parsed = std::move(it->second);
        waiting_.erase(it);
        return parsed;
    }

private:
    std::mutex mutex_;
    std::multimap<std::filesystem::path, TelemetryParse> waiting_;  // guarded by mutex_
};

// The file's parse; a parser fault is the file's failure, not the pool's.
TelemetryParse parse_guarded(const std::filesystem::path& path);

}  // namespace corvanta::app::handlers::telemetry
