#include "export/service/export_thread/staged_png_sequence.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/log.h"
#include "export/service/export_thread/png_sequence.h"

namespace corvanta::export_::service::export_thread::overlay {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTarget = "corvanta::export::service::export_thread::overlay";
// Hidden inside the target: on its disk whatever the target is (a mount point, a link elsewhere).
constexpr std::string_view kStagingName = ".cvexport.tmp";

ExportError folder_error(const std::string& text) { return ExportError::output_file(text); }

// The digits of a frame's name ("frame_", five digits or more, ".png"), or empty when the name is
// not a frame's.
std::string_view frame_digits(std::string_view name) {
    constexpr std::string_view head = "frame_", tail = ".png";
    if (name.size() < head.size() + 5 + tail.size() || !name.starts_with(head) || !name.ends_with(tail)) return {};
    const std::string_view digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ? digits : std::string_view{};
}

// One of the `count` frames of `pad` digits.
bool in_sequence(std::string_view name, std::uint64_t count, std::uint32_t pad) {
    const std::string_view digits = frame_digits(name);
    if (digits.size() != pad) return false;
    std::uint64_t index = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    return ec == std::errc{} && end == digits.data() + digits.size() && index < count;
}

bool regular_or_link(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode));
}

// The frames in a staging folder and the folder itself; anything else keeps it.
void clear_staging(const fs::path& staging) {
    std::error_code ec;
    for (fs::directory_iterator it(staging, ec), end; !ec && it != end; it.increment(ec))
        if (!frame_digits(it->path().filename().native()).empty() && regular_or_link(it->path())) ::unlink(it->path().c_str());
    ::rmdir(staging.c_str());
}

// The staging folder opened for its lock; an empty holder when it is not a folder of its own.
FileDescriptor open_folder(const fs::path& p) {
    return FileDescriptor(::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool lock_taken(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK; }

// The target folder made when missing; whether this export made it.
ExportOutcome<bool> make_target(const fs::path& target, std::optional<unsigned> file_mode) {
    std::error_code ec;
    if (target.has_parent_path() && !target.parent_path().empty()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) return export_fail(folder_error("Failed to create PNG output parent directory: " + ec.message()));
    }
    if (file_mode) {
        const unsigned listed = (*file_mode & 0666) | ((*file_mode & 0444) >> 2);
        if (::mkdir(target.c_str(), static_cast<mode_t>(listed)) == 0) return true;
        if (errno != EEXIST) ec = std::error_code(errno, std::generic_category());
    } else if (fs::create_directory(target, ec)) {
        return true;
    }
    if (!ec && fs::is_directory(target, ec)) return false;
    if (!ec) ec = std::make_error_code(std::errc::file_exists);
    return export_fail(folder_error("Failed to create output directory: " + ec.message()));
}

}  // namespace

StagedPngSequence::StagedPngSequence(fs::path target, bool made_target)
    : target_(std::move(target)), staging_(target_ / kStagingName), made_target_(made_target) {}

ExportOutcome<std::unique_ptr<StagedPngSequence>> StagedPngSequence::create(const fs::path& target,
                                                                            std::optional<unsigned> file_mode) {
    auto made = make_target(target, file_mode);
    if (!made) return tl::unexpected(made.error());
    const fs::path staging = target / kStagingName;
    // Until the staging folder is this export's, nothing in it is touched on the way out.
    const auto refuse = [&](std::string text) -> ExportOutcome<std::unique_ptr<StagedPngSequence>> {
        if (*made) ::rmdir(target.c_str());
        return export_fail(folder_error(text));
    };
    if (FileDescriptor left = open_folder(staging)) {
        if (lock_taken(left.fd())) return refuse(fmt::format("{} is being written by another export", staging.string()));
        log::event(log::Level::Info, kTarget, "clearing the staging folder of an export that did not finish",
                   {{"folder", staging.string()}});
        clear_staging(staging);
    }
    if (::mkdir(staging.c_str(), 0700) != 0)
        return refuse(fmt::format("Failed to create output directory: {}", std::strerror(errno)));
    FileDescriptor lock = open_folder(staging);
    if (!lock || ::flock(lock.fd(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::rmdir(staging.c_str());
        return refuse(fmt::format("cannot lock {}: {}", staging.string(), std::strerror(error)));
    }
    std::unique_ptr<StagedPngSequence> staged(new StagedPngSequence(target, *made));
    staged->lock_ = std::move(lock);
    return staged;
}

StagedPngSequence::~StagedPngSequence() {
    if (committed_) return;
    clear_staging(staging_);
    if (made_target_) ::rmdir(target_.c_str());  // non-recursive: a folder holding anything else stays
}

ExportResult StagedPngSequence::commit(std::uint64_t count, std::uint32_t pad) {
    for (std::uint64_t i = 0; i < count; ++i) {
        const fs::path at = target_ / png_frame_name(i, pad);
        struct stat st {};
        if (::lstat(at.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return export_fail(folder_error(fmt::format("{} is a folder: the sequence cannot replace it", at.string())));
    }
    // Each frame replaces the earlier one of its name at once: the folder always holds whole frames.
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::string name = png_frame_name(i, pad);
        if (::rename((staging_ / name).c_str(), (target_ / name).c_str()) != 0)
            return export_fail(
                folder_error(fmt::format("Failed to move {} into {}: {}", name, target_.string(), std::strerror(errno))));
    }
    committed_ = true;
    // The earlier sequence's frames the new one did not replace (more of them, or named with more digits).
    std::error_code ec;
    std::uint64_t left = 0;
    for (fs::directory_iterator it(target_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (frame_digits(name).empty() || in_sequence(name, count, pad) || !regular_or_link(it->path())) continue;
        if (::unlink(it->path().c_str()) != 0) ++left;
    }
    if (left > 0)
        log::event(log::Level::Warn, kTarget, "frames of the earlier sequence could not be removed",
                   {{"folder", target_.string()}, {"frames", std::to_string(left)}});
    clear_staging(staging_);
    return {};
}

}  // namespace corvanta::export_::service::export_thread::overlay
