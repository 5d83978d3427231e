#pragma once
// Entries of the three Strava file caches ("segment-streams", "segment-efforts",
// "activity-streams"): one JSON file per Strava id inside a cache folder.
//
// Only a regular file of at most kMaxEntryBytes is read as an entry; anything else is Unreadable.
// Files are named only from the integer id ("<id>.json"), so no text from the service or a
// project ever reaches a path. An entry that cannot be read or parsed, or that has expired, is
// deleted; deletion removes the directory entry itself and never follows a symbolic link (a
// folder at the name stays). Stores write only what the reader takes back (at most
// kMaxEntryBytes) and replace the file through a temporary that is never opened through a link.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/result.h"
#include "strava/segment_effort_records.h"
#include "strava/stream_records.h"

namespace corvanta::strava::cache {

// The largest entry read: four times the largest answer the service may send (64 MiB), as the
// cache writes what it kept of it indented.
inline constexpr std::uint64_t kMaxEntryBytes = 256ull << 20;
inline constexpr std::uint64_t kSegmentEffortsMaxAgeSeconds = 86'400;    // 24 hours
inline constexpr std::uint64_t kActivityStreamsMaxAgeSeconds = 604'800;  // 7 days

// "12345.json", "-5.json".
[[nodiscard]] std::string entry_file_name(std::int64_t id);
[[nodiscard]] std::filesystem::path entry_path(const std::filesystem::path& folder, std::int64_t id);

// Removes the entry at path; a symbolic link there is removed, not what it points to.
Status remove_entry(const std::filesystem::path& path);

// now - cached_at, 0 when the entry claims a later time.
[[nodiscard]] std::uint64_t entry_age_seconds(std::uint64_t now, std::uint64_t cached_at);
// An entry exactly max_age old is still fresh.
[[nodiscard]] constexpr bool is_expired(std::uint64_t age, std::uint64_t max_age) { return age > max_age; }

enum class Outcome {
    Hit,
    Missing,      // no file
    Unreadable,   // not a regular file of at most kMaxEntryBytes: its name was removed (a folder stays)
    Unparseable,  // the file was deleted
    IdMismatch,   // the file holds another id; it stays
    Expired,      // the file was deleted
};

template <typename T>
struct Lookup {
    Outcome outcome = Outcome::Missing;
    std::optional<T> entry;  // only for Hit
};

// Segment streams never expire.
[[nodiscard]] Lookup<CachedSegmentStreams> load_segment_streams(const std::filesystem::path& folder, std::int64_t segment_id);
[[nodiscard]] Lookup<CachedEffortsFile> load_segment_efforts(const std::filesystem::path& folder, std::int64_t segment_id,
                                                             std::uint64_t now,
                                                             std::uint64_t max_age = kSegmentEffortsMaxAgeSeconds);
[[nodiscard]] Lookup<CachedActivityStreams> load_activity_streams(const std::filesystem::path& folder, std::int64_t activity_id,
                                                                  std::uint64_t now,
                                                                  std::uint64_t max_age = kActivityStreamsMaxAgeSeconds);

namespace test_hooks {
// The cap the reader and the writer keep to, in place of kMaxEntryBytes (0 puts it back).
void set_entry_limit(std::uint64_t bytes);
}  // namespace test_hooks

// Write the entry under the id it holds, replacing any earlier one.
Status store_segment_streams(const std::filesystem::path& folder, const CachedSegmentStreams& entry);
Status store_segment_efforts(const std::filesystem::path& folder, const CachedEffortsFile& entry);
Status store_activity_streams(const std::filesystem::path& folder, const CachedActivityStreams& entry);

}  // namespace corvanta::strava::cache
