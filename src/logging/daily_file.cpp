#include "logging/daily_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fmt/format.h>
#include <vector>

#include "platform/files.h"
#include "platform/folders.h"

namespace corvanta::logging {

std::string DailyFile::file_name(std::string_view prefix, std::string_view suffix, std::chrono::system_clock::time_point t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    return fmt::format("{}.{:04}-{:02}-{:02}.{}", prefix, tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, suffix);
}

Result<std::unique_ptr<DailyFile>> DailyFile::open(Options options) {
    if (!options.clock) options.clock = [] { return std::chrono::system_clock::now(); };
    std::unique_ptr<DailyFile> f(new DailyFile(std::move(options)));
    if (auto st = f->open_for(f->options_.clock()); !st) return tl::unexpected(st.error());
    return f;
}

DailyFile::~DailyFile() {
    if (file_) std::fclose(file_);
}

Status DailyFile::open_for(std::chrono::system_clock::time_point now) {
    std::string name = file_name(options_.prefix, options_.suffix, now);
    std::filesystem::path path = options_.dir / name;
    // The user's alone, and never written through a link at the name.
    auto opened = platform::open_private_file(path, platform::roaming_data_dir(), O_APPEND);
    if (!opened) return fail(opened.error().message);
    std::FILE* f = ::fdopen(opened->fd(), "ae");
    if (!f) return fail(fmt::format("{}: {}", path.string(), std::strerror(errno)));
    (void)opened->release();  // the stream owns it now
    if (file_) std::fclose(file_);
    file_ = f;
    const bool new_day = day_name_ != name;
    day_name_ = std::move(name);
    path_ = std::move(path);
    if (new_day) prune();
    return ok();
}

void DailyFile::prune() const {
    // Only names of exactly our form count: prefix, a dot, ten date characters, a dot, suffix.
    const std::size_t want = options_.prefix.size() + 1 + 10 + 1 + options_.suffix.size();
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(options_.dir, ec)) {
        const std::string n = entry.path().filename().string();
        if (n.size() != want || !n.starts_with(options_.prefix + ".") || !n.ends_with("." + options_.suffix)) continue;
        if (!entry.is_regular_file(ec)) continue;
        files.push_back(entry.path());
    }
    if (files.size() <= options_.max_files) return;
    // ISO dates sort by name.
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i + options_.max_files < files.size(); ++i) std::filesystem::remove(files[i], ec);
}

void DailyFile::write(std::string_view line) {
    const auto now = options_.clock();
    if (file_name(options_.prefix, options_.suffix, now) != day_name_) {
        // A failed roll keeps writing to the previous day's file.
        (void)open_for(now);
    }
    if (file_) std::fwrite(line.data(), 1, line.size(), file_);
}

void DailyFile::flush() {
    if (file_) std::fflush(file_);
}

}  // namespace corvanta::logging
