/*
 * Names autosave files, guards them between running editors and finds the ones worth offering for
 * recovery. An editor's claim is an flock on a hidden lock file beside the autosave, held through
 * an open descriptor, so the system drops it when the process dies. Recovery lists the folder,
 * sorts by time, then claims a candidate before trusting its details. The end of the code builds
 * the presets and map tile folders from the platform's base folders.
 */
#include "project/autosave.h"

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/regular_file.h"
#include "platform/folders.h"
#include "telemetry/importers/text.h"

namespace corvanta::project {
namespace fs = std::filesystem;

namespace {

// A relative base would depend on the current directory, so it counts as unknown, just like an
// empty one.
std::optional<fs::path> known_folder(const fs::path& p) {
    if (p.empty() || !p.is_absolute()) return std::nullopt;
    return p;
}

// The file name without its last extension; none for "", "." and "..".
std::optional<std::string> stem_of(const fs::path& p) {
    const std::string name = p.filename().native();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return telemetry::text::utf8_lossy(p.stem().native());
}

bool is_autosave_name(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    // The last dot decides, so "ride.autosave" matches but its lock ".ride.autosave.lock" does
    // not. A bare ".autosave" is refused because its dot is at position 0.
    return dot != std::string::npos && dot > 0 && name.compare(dot + 1, std::string::npos, "autosave") == 0;
}

std::optional<struct timespec> modified_time(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return std::nullopt;
    return st.st_mtim;
}

// Opened without waiting (a pipe at the name would hold the caller for ever), and only when it is
// a regular file; -1 otherwise.
int open_lock(const fs::path& lock, int flags) {
    // O_CLOEXEC keeps the descriptor out of programs started later, which could otherwise hold the
    // lock after the editor exits. O_NOFOLLOW refuses a symbolic link at the name.
    const int fd = ::open(lock.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    // Checks the opened descriptor, not the path, so the answer is about the very file that will
    // be locked.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Strict, so equal times give false; std::sort needs that of its comparison.
bool later(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

std::optional<std::string> text_for(const struct timespec& t) {
    std::tm local{};
    const std::time_t secs = t.tv_sec;
    if (!::localtime_r(&secs, &local)) return std::nullopt;
    return format_last_saved(local);
}

fs::path lock_path_of(const fs::path& autosave) {
    // For "/a/ride.autosave" this is "/a/.ride.autosave.lock".
    return autosave.parent_path() / ("." + autosave.filename().native() + ".lock");
}

// The descriptor of a locked lock file that is still the one at `lock` (another editor may have
// removed it between our open and our lock), or -1.
int lock_file(const fs::path& lock) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = open_lock(lock, O_RDWR | O_CREAT);
        if (fd < 0) return -1;
        // A lock held elsewhere ends the attempt at once, without waiting or retrying; only a
        // replaced lock file leads to another round.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        struct stat held {
        }, named{};
        // Inode and device together identify a file. A lock on a file whose name was removed would
        // guard nothing, since another editor could create a new file at that name and lock it
        // too.
        if (::fstat(fd, &held) == 0 && ::stat(lock.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev)
            return fd;
        ::close(fd);
    }
    return -1;
}

}  // namespace

AutosaveClaim::AutosaveClaim(fs::path autosave, fs::path lock, int fd)
    : autosave_(std::move(autosave)), lock_(std::move(lock)), fd_(fd) {}

// Leaves -1 behind, so the moved-from object's destructor neither unlinks nor closes what the new
// owner holds.
AutosaveClaim::AutosaveClaim(AutosaveClaim&& o) noexcept
    : autosave_(std::move(o.autosave_)), lock_(std::move(o.lock_)), fd_(std::exchange(o.fd_, -1)) {}

AutosaveClaim& AutosaveClaim::operator=(AutosaveClaim&& o) noexcept {
    if (this != &o) {
        // The claim held so far is given up before the new one is taken over. The self check
        // matters here, as moving onto itself would release the very lock being kept.
        release();
        autosave_ = std::move(o.autosave_);
        lock_ = std::move(o.lock_);
        fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
}

AutosaveClaim::~AutosaveClaim() { release(); }

void AutosaveClaim::release() {
    if (fd_ < 0) return;
    // Removed while still locked, so no other editor is left holding a lock on a name that is gone.
    ::unlink(lock_.c_str());
    ::close(fd_);
    // Makes a second release do nothing, so the destructor may follow an explicit call.
    fd_ = -1;
}

std::optional<AutosaveClaim> AutosaveClaim::take(const fs::path& autosave) {
    const fs::path lock = lock_path_of(autosave);
    const int fd = lock_file(lock);
    if (fd < 0) return std::nullopt;
    return AutosaveClaim(autosave, lock, fd);
}

// Opens without O_CREAT, so asking never leaves a lock file behind, and no lock file means not
// held. A claim in this same process also counts as held, because flock locks belong to the
// separate open, not to the process. Closing drops any lock the test itself obtained.
bool autosave_is_held(const fs::path& autosave) {
    const fs::path lock = lock_path_of(autosave);
    const int fd = open_lock(lock, O_RDONLY);
    if (fd < 0) return false;
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return busy;
}

std::optional<fs::path> autosave_folder() {
    auto base = known_folder(platform::local_data_dir());
    if (!base) return std::nullopt;
    return *base / "corvanta" / "autosave";
}

std::optional<fs::path> autosave_file_path(const std::optional<fs::path>& project_path) {
    auto folder = autosave_folder();
    if (!folder) return std::nullopt;
    // "/rides/alps.json" leads to "alps.autosave"; without a project, or without a usable file
    // name, it is "untitled.autosave".
    std::optional<std::string> stem = project_path ? stem_of(*project_path) : std::nullopt;
    return *folder / (stem ? *stem + ".autosave" : std::string("untitled.autosave"));
}

std::string format_last_saved(const std::tm& local) {
    static constexpr std::array<const char*, 12> months = {"January", "February", "March",     "April",   "May",      "June",
                                                           "July",    "August",   "September", "October", "November", "December"};
    // An out-of-range month falls back to January, keeping the array index in bounds.
    const int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
    // Hours 0 and 12 both show as 12, and 13 as 1. Month 2, day 5, year 124, 00:07 gives "Last
    // saved: March 05, 2024 at 12:07 AM".
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    return fmt::format("Last saved: {} {:02}, {} at {:>2}:{:02} {}", months[static_cast<std::size_t>(month)], local.tm_mday,
                       local.tm_year + 1900, hour12, local.tm_min, local.tm_hour < 12 ? "AM" : "PM");
}

std::optional<std::string> last_saved_text(const fs::path& file) {
    auto t = modified_time(file);
    if (!t) return std::nullopt;
    return text_for(*t);
}

std::optional<ClaimedRecovery> find_recoverable_autosave_in(const fs::path& folder) {
    std::error_code ec;
    if (!fs::exists(folder, ec)) return std::nullopt;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    std::vector<std::pair<struct timespec, fs::path>> found;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // An error midway ends the listing, but autosaves found up to then are still considered.
        if (ec) break;
        const fs::path& p = it->path();
        if (!is_autosave_name(p.filename().native())) continue;
        // Autosaves are files this program wrote: anything else at such a name is not offered.
        struct stat st {};
        // lstat doesn't follow links, so a symbolic link with an autosave name is set aside, even
        // one leading to a regular file.
        if (::lstat(p.c_str(), &st) != 0) continue;
        if (!S_ISREG(st.st_mode)) {
            note_set_aside(p);
            continue;
        }
        if (auto t = modified_time(p)) found.emplace_back(*t, p);
    }
    // The listing order is arbitrary; the newest autosave is the one worth offering.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return later(a.first, b.first); });
    for (const auto& [listed, p] : found) {
        // Another running editor's work in progress, not a crash's leftover, or one no editor can hold.
        auto claim = AutosaveClaim::take(p);
        // A newer autosave that can't be claimed doesn't end the search; the next older one is
        // tried.
        if (!claim) continue;
        // Read again under the claim: an editor that held it until now may have removed or rewritten it.
        auto t = modified_time(p);
        // Leaving the round here destroys the claim, which also removes its lock file.
        if (!t) continue;
        auto text = text_for(*t);
        if (!text) continue;
        // The claim travels with the offer, so the autosave stays locked for as long as the caller
        // keeps the result.
        return ClaimedRecovery{RecoveryOffer{p, std::move(*text)}, std::move(*claim)};
    }
    return std::nullopt;
}

std::optional<ClaimedRecovery> find_recoverable_autosave() {
    auto folder = autosave_folder();
    if (!folder) return std::nullopt;
    return find_recoverable_autosave_in(*folder);
}

std::optional<RecoveryOffer> newer_autosave_for(const fs::path& project_path) {
    auto autosave = autosave_file_path(project_path);
    if (!autosave || autosave_is_held(*autosave)) return std::nullopt;
    auto saved = modified_time(*autosave);
    auto project = modified_time(project_path);
    // A missing project file still allows the offer, since the autosave may be all that is left.
    // Equal times don't: the autosave must be strictly newer.
    if (!saved || (project && !later(*saved, *project))) return std::nullopt;
    auto text = text_for(*saved);
    if (!text) return std::nullopt;
    return RecoveryOffer{*autosave, std::move(*text)};
}

std::string recovery_failed_text(const std::string& error_text) { return "Failed to recover: " + error_text; }

std::string recovered_missing_text(std::size_t missing) {
    return fmt::format("Recovered project has {} missing file(s)", missing);
}

Result<fs::path> kelvo_presets_folder() {
    auto docs = known_folder(platform::documents_dir());
    if (!docs) return fail("Could not determine documents directory");
    return *docs / "Corvanta" / "Kelvo Presets";
}

// Two layers keep the cases apart: an empty optional means no data folder is known, a failed
// result inside it that the folder couldn't be created. A folder that already exists is no error.
std::optional<Result<TileCacheDiskConfig>> map_tile_cache_folder() {
    auto base = known_folder(platform::local_data_dir());
    if (!base) return std::nullopt;
    TileCacheDiskConfig config;
    config.folder = *base / "corvanta" / "map-tiles";
    std::error_code ec;
    fs::create_directories(config.folder, ec);
    if (ec) return Result<TileCacheDiskConfig>(fail(ec.message()));
    return Result<TileCacheDiskConfig>(std::move(config));
}

TileCache TileCache::create() {
    TileCache cache;
    // Either failure leaves the disk part as it was initialised, and a cache is returned all the
    // same.
    if (auto disk = map_tile_cache_folder(); disk && *disk) cache.disk = std::move(**disk);
    return cache;
}

}  // namespace corvanta::project
