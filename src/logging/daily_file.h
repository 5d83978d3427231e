#pragma once
// Daily log files `<prefix>.<UTC YYYY-MM-DD>.<suffix>` in one folder; when a new day's file is
// started, the oldest files beyond `max_files` are deleted.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"

namespace corvanta::logging {

using Clock = std::function<std::chrono::system_clock::time_point()>;

class DailyFile {
public:
    struct Options {
        std::filesystem::path dir;
        std::string prefix = "corvanta";
        std::string suffix = "log";
        std::size_t max_files = 7;
        Clock clock;  // defaults to the system clock
    };

    // Opens (appending) today's file; fails when it cannot be created.
    static Result<std::unique_ptr<DailyFile>> open(Options options);
    ~DailyFile();
    DailyFile(const DailyFile&) = delete;
    DailyFile& operator=(const DailyFile&) = delete;

    // Writes one line to the file of the current UTC day, rolling over first when the day changed.
    void write(std::string_view line);
    void flush();

    std::filesystem::path current_path() const { return path_; }
    static std::string file_name(std::string_view prefix, std::string_view suffix, std::chrono::system_clock::time_point t);

private:
    explicit DailyFile(Options options) : options_(std::move(options)) {}
    Status open_for(std::chrono::system_clock::time_point now);
    void prune() const;

    Options options_;
    std::FILE* file_ = nullptr;
    std::string day_name_;
    std::filesystem::path path_;
};

}  // namespace corvanta::logging
