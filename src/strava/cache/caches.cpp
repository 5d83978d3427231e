/*
 * Gives the rest of the program three caches keyed by Strava id, each pairing a folder chosen at
 * construction with the load and store functions of the cache namespace. A get passes the folder,
 * the id and, where entries expire, the current time, then returns the entry's content or nullopt.
 * A store stamps the data with the current time and only logs whether the write worked. The shared
 * instances are built on first use, and clear_all_caches empties all three through them.
 */
#include "strava/cache/caches.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "core/log.h"
#include "platform/folders.h"
#include "strava/cache/cache_entries.h"
#include "strava/clock.h"

namespace corvanta::strava {
namespace {

constexpr std::string_view kTarget = "corvanta::strava::cache";
constexpr CacheNames kSegmentStreams{"segment-streams", "segment streams"};
constexpr CacheNames kSegmentEfforts{"segment-efforts", "segment efforts"};
constexpr CacheNames kActivityStreams{"activity-streams", "activity streams"};

std::string os_error() { return std::strerror(errno); }

// A folder of ours: a real directory (not a link) owned by this user.
bool is_own_directory(const std::filesystem::path& p) {
    // lstat does not follow a link in the last component, so a link to a directory fails the
    // S_ISDIR test. A missing path simply gives false.
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// Creates every missing folder of `p` with mode 0700.
Status make_private_folders(const std::filesystem::path& p) {
    // Grows by one component at a time, since mkdir creates a single level: for /a/b the calls are
    // for /, /a and /a/b.
    std::filesystem::path built;
    for (const auto& part : p) {
        built /= part;
        // Folders that already exist are expected and keep their mode. EEXIST also covers a file
        // or link at the name, which is why the finished path is checked afterwards.
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return fail(fmt::format("{}: {}", built.string(), os_error()));
    }
    // Only the last folder has to belong to this user; its parents may well be owned by root.
    if (!is_own_directory(p)) return fail(fmt::format("{}: not a private folder", p.string()));
    return ok();
}

std::optional<std::filesystem::path> resolve_folder(CacheNames names) {
    const auto primary = platform::local_data_dir() / "corvanta" / std::string(names.folder);
    // A folder left by an earlier run is taken at once, without a log line.
    if (is_own_directory(primary)) return primary;
    if (auto made = make_private_folders(primary)) {
        log::event(log::Level::Info, kTarget, fmt::format("Created {} cache directory", names.label),
                   {{"path", primary.string()}});
        return primary;
    } else {
        log::event(log::Level::Warn, kTarget, fmt::format("Failed to create {} cache directory", names.label),
                   {{"error", made.error().message}, {"path", primary.string()}});
    }
    // The shared temporary folder is not safe for this: another user could plant the name.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Unset and empty are treated alike, as an empty value would turn the fallback into a path
    // relative to the working directory.
    if (runtime && *runtime) {
        const auto fallback = std::filesystem::path(runtime) / "corvanta" / std::string(names.folder);
        if (make_private_folders(fallback)) return fallback;
    }
    log::event(log::Level::Warn, kTarget, fmt::format("No {} cache folder, running without the cache", names.label), {});
    return std::nullopt;
}

bool has_json_extension(std::string_view name) {
    // By example, 12.json passes, .json fails because its only dot is at position 0, and
    // 12.json.tmp and 12.JSON fail on the text after the last dot.
    const auto dot = name.rfind('.');
    return dot != std::string_view::npos && dot != 0 && name.substr(dot + 1) == "json";
}

// Taken by value so that the members can be moved out; the id and the storing time are left
// behind.
SegmentStreams to_streams(CachedSegmentStreams e) {
    return SegmentStreams{std::move(e.distance), std::move(e.altitude), std::move(e.grade_smooth)};
}

std::uint64_t now_seconds() {
    // A clock at or before 1970 gives 0 instead of wrapping to a huge unsigned number. Each
    // entry's age then comes out as 0, so none expires.
    const auto t = unix_now();
    return t > 0 ? static_cast<std::uint64_t>(t) : 0;
}

// The store methods return void, so a failed write ends here as a warning and the caller carries
// on.
void log_store(std::string_view label, std::string_view id_field, std::int64_t id, const Status& stored) {
    if (stored)
        log::event(log::Level::Debug, kTarget, fmt::format("Stored {} in cache", label), {{id_field, id}});
    else
        log::event(log::Level::Warn, kTarget, fmt::format("Failed to write {} cache file", label),
                   {{id_field, id}, {"error", stored.error().message}});
}

}  // namespace

// The folder is resolved once: if none could be had at construction, this object stays without a
// cache.
CacheFolder::CacheFolder(CacheNames names) : names_(names), folder_(resolve_folder(names)) {}

CacheFolder::CacheFolder(CacheNames names, std::optional<std::filesystem::path> folder)
    : names_(names), folder_(std::move(folder)) {}

// With no folder, nothing is deleted and the result is still success, with a count of 0. If the
// folder was removed after construction, the open fails and so does the clearing.
Status CacheFolder::clear() const {
    std::size_t count = 0;
    if (folder_) {
        // The calls below work through this descriptor, so they act on the opened folder even if
        // its path is renamed or replaced meanwhile. O_NOFOLLOW refuses a link at the folder's own
        // name.
        const int dfd = ::open(folder_->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dfd < 0) return fail(fmt::format("Failed to open {}: {}", folder_->string(), os_error()));
        // Once fdopendir succeeds, the DIR owns dfd and closedir closes it, so the later returns
        // need no close of their own. dfd stays usable for fstatat and unlinkat as long as dir
        // lives.
        std::unique_ptr<DIR, decltype([](DIR* d) { ::closedir(d); })> dir(::fdopendir(dfd));
        if (!dir) {
            ::close(dfd);
            return fail(fmt::format("Failed to list {}: {}", folder_->string(), os_error()));
        }
        for (;;) {
            // readdir returns null both at the end and on an error, and leaves errno alone at the
            // end. Without this reset, a stale value would pass for a failure.
            errno = 0;
            const dirent* entry = ::readdir(dir.get());
            if (!entry) {
                if (errno != 0) return fail(fmt::format("Failed to list {}: {}", folder_->string(), os_error()));
                break;
            }
            const std::string_view name = entry->d_name;
            if (!has_json_extension(name)) continue;
            // The type is looked up before the delete because unlinkat would remove a link as
            // readily as a regular file.
            struct stat st {};
            if (::fstatat(dfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                return fail(fmt::format("Failed to read {}: {}", name, os_error()));
            if (!S_ISREG(st.st_mode)) continue;  // links and folders stay
            if (::unlinkat(dfd, entry->d_name, 0) != 0) return fail(fmt::format("Failed to delete {}: {}", name, os_error()));
            // Files deleted before a failure stay deleted, but the count is logged only when the
            // whole pass succeeds.
            ++count;
        }
    }
    log::event(log::Level::Info, kTarget, fmt::format("Cleared {} cache", names_.label), {{"count", count}});
    return ok();
}

SegmentStreamsCache::SegmentStreamsCache() : folder_(kSegmentStreams) {}
SegmentStreamsCache::SegmentStreamsCache(std::optional<std::filesystem::path> folder)
    : folder_(kSegmentStreams, std::move(folder)) {}

// Built on the first call, thread-safely, which is also when the folder is looked for or created.
const SegmentStreamsCache& SegmentStreamsCache::instance() {
    static const SegmentStreamsCache cache;
    return cache;
}

std::optional<SegmentStreams> SegmentStreamsCache::get(std::int64_t segment_id) const {
    if (!folder_.folder()) return std::nullopt;
    auto found = cache::load_segment_streams(*folder_.folder(), segment_id);
    // Only a Hit carries an entry, so missing, damaged and mismatched files all look the same to
    // the caller.
    if (!found.entry) return std::nullopt;
    return to_streams(std::move(*found.entry));
}

void SegmentStreamsCache::store(std::int64_t segment_id, const SegmentStreams& s) const {
    if (!folder_.folder()) return;
    // The storing time is recorded even though segment streams are loaded without an age test.
    const CachedSegmentStreams entry{segment_id, s.distance, s.altitude, s.grade_smooth, now_seconds()};
    log_store("segment streams", "segment_id", segment_id, cache::store_segment_streams(*folder_.folder(), entry));
}

SegmentEffortsCache::SegmentEffortsCache() : folder_(kSegmentEfforts) {}
SegmentEffortsCache::SegmentEffortsCache(std::optional<std::filesystem::path> folder)
    : folder_(kSegmentEfforts, std::move(folder)) {}

const SegmentEffortsCache& SegmentEffortsCache::instance() {
    static const SegmentEffortsCache cache;
    return cache;
}

std::optional<std::vector<SegmentEffortSummary>> SegmentEffortsCache::get(std::int64_t segment_id) const {
    if (!folder_.folder()) return std::nullopt;
    auto found = cache::load_segment_efforts(*folder_.folder(), segment_id, now_seconds());
    if (!found.entry) return std::nullopt;
    // A stored empty list comes back as an optional holding an empty vector, which differs from
    // the nullopt of a miss.
    return std::move(found.entry->efforts);
}

void SegmentEffortsCache::store(std::int64_t segment_id, std::vector<SegmentEffortSummary> efforts) const {
    if (!folder_.folder()) return;
    // The time recorded here is what a later get measures the entry's age from.
    const CachedEffortsFile entry{segment_id, std::move(efforts), now_seconds()};
    log_store("segment efforts", "segment_id", segment_id, cache::store_segment_efforts(*folder_.folder(), entry));
}

ActivityStreamsCache::ActivityStreamsCache() : folder_(kActivityStreams) {}
ActivityStreamsCache::ActivityStreamsCache(std::optional<std::filesystem::path> folder)
    : folder_(kActivityStreams, std::move(folder)) {}

const ActivityStreamsCache& ActivityStreamsCache::instance() {
    static const ActivityStreamsCache cache;
    return cache;
}

std::optional<ActivityStreams> ActivityStreamsCache::get(std::int64_t activity_id) const {
    if (!folder_.folder()) return std::nullopt;
    // No max_age is passed, so the default of seven days applies.
    auto found = cache::load_activity_streams(*folder_.folder(), activity_id, now_seconds());
    if (!found.entry) return std::nullopt;
    return std::move(found.entry->streams);
}

void ActivityStreamsCache::store(std::int64_t activity_id, const ActivityStreams& streams) const {
    if (!folder_.folder()) return;
    const CachedActivityStreams entry{activity_id, streams, now_seconds()};
    log_store("activity streams", "activity_id", activity_id, cache::store_activity_streams(*folder_.folder(), entry));
}

// Going through instance() means that a cache not used before is built now, its folder possibly
// created, just to be cleared.
void clear_all_caches() {
    std::size_t cleared = 0;
    std::size_t errors = 0;
    // Tallies one result and returns normally, so a failure in one cache does not keep the others
    // from being cleared.
    auto one = [&](const Status& s, std::string_view what) {
        if (s) {
            ++cleared;
            return;
        }
        ++errors;
        log::event(log::Level::Warn, "corvanta::strava", fmt::format("Failed to clear {} cache", what),
                   {{"error", s.error().message}});
    };
    one(ActivityStreamsCache::instance().clear(), "activity streams");
    one(SegmentEffortsCache::instance().clear(), "segment efforts");
    one(SegmentStreamsCache::instance().clear(), "segment streams");
    // cleared and errors add up to 3; a cache without a folder counts as cleared, since its clear
    // succeeds.
    if (errors == 0)
        log::event(log::Level::Info, "corvanta::strava", "Cleared all Strava caches", {{"cleared", cleared}});
    else
        log::event(log::Level::Warn, "corvanta::strava", "Partially cleared Strava caches",
                   {{"cleared", cleared}, {"errors", errors}});
}

}  // namespace corvanta::strava
