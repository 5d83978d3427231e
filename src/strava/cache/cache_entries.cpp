/*
 * Loads and stores cache entries as one file per id, with the three kinds sharing a template
 * loader and a single writer. A load goes from lstat through a size-capped read and a parse to an
 * id check, and the first step that fails decides the Outcome. Efforts and activity streams then
 * also pass an age test, worked out from the time the caller hands in. Reader and writer both take
 * their size cap from entry_limit, which keeps them in agreement.
 */
#include "strava/cache/cache_entries.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/log.h"
#include "core/regular_file.h"
#include "platform/files.h"

namespace corvanta::strava::cache {
namespace {

constexpr std::string_view kTarget = "corvanta::strava::cache";

// Zero means no override. Being atomic, it can be set while other threads load or store without a
// data race.
std::atomic<std::uint64_t> entry_limit_override{0};

std::uint64_t entry_limit() {
    // Loaded once, so the value tested is the value returned even if the override changes in
    // between.
    const std::uint64_t v = entry_limit_override.load();
    return v ? v : kMaxEntryBytes;
}

// The texts and id field of one cache.
struct CacheTexts {
    // Key under which the id appears in log lines; the id inside a record is reached through id_of
    // instead.
    std::string_view id_field;
    std::string_view miss;
    std::string_view read_failure;
    std::string_view parse_failure;
    std::string_view mismatch;
    std::string_view hit;
};

constexpr CacheTexts kSegmentStreams{"segment_id",
                                     "[CACHE MISS] Segment streams not cached",
                                     "Failed to read segment streams cache file",
                                     "Failed to parse cached segment streams, will re-fetch",
                                     "Cache file segment ID mismatch, ignoring",
                                     "[CACHE HIT] Loaded segment streams from cache"};
constexpr CacheTexts kSegmentEfforts{"segment_id",
                                     "[EFFORTS CACHE MISS] Segment efforts not cached",
                                     "Failed to read segment efforts cache file",
                                     "Failed to parse cached segment efforts, will re-fetch",
                                     "Cache file segment ID mismatch, ignoring",
                                     "[EFFORTS CACHE HIT] Loaded segment efforts from disk cache"};
constexpr CacheTexts kActivityStreams{"activity_id",
                                      "[ACTIVITY CACHE MISS] Activity streams not cached",
                                      "Failed to read activity streams cache file",
                                      "Failed to parse cached activity streams, will re-fetch",
                                      "Cache file activity ID mismatch, ignoring",
                                      "[ACTIVITY CACHE HIT] Loaded activity streams from cache"};

// Reads, parses and checks the id of one entry. `id_of` gives the id the record holds.
template <typename T, typename Parse, typename IdOf>
Lookup<T> load_entry(const std::filesystem::path& folder, std::int64_t id, const CacheTexts& texts, Parse parse, IdOf id_of) {
    const auto path = entry_path(folder, id);
    struct stat st {};
    // lstat looks at the name itself, so a dangling link counts as present and goes on to the
    // read. Any lstat failure, a denied folder included, is reported as Missing and deletes
    // nothing.
    if (::lstat(path.c_str(), &st) != 0) {
        log::event(log::Level::Debug, kTarget, texts.miss, {{texts.id_field, id}});
        return {Outcome::Missing, std::nullopt};
    }
    // A regular file of at most the cap: a FIFO or /dev/zero planted at an entry's name would
    // block the reader or never end.
    auto text = read_regular_file(path, entry_limit());
    if (!text) {
        log::event(log::Level::Warn, kTarget, texts.read_failure, {{texts.id_field, id}, {"error", text.error().message}});
        // What cannot be read now never will be: left there, it would be met and fetched again at
        // every load. Only the name goes (a folder stays).
        (void)remove_entry(path);
        return {Outcome::Unreadable, std::nullopt};
    }
    // Parsing has to come before the id check, because the id to compare is inside the record.
    auto record = parse(*text);
    if (!record) {
        log::event(log::Level::Warn, kTarget, texts.parse_failure, {{texts.id_field, id}, {"error", record.error().to_string()}});
        (void)remove_entry(path);  // a failed delete only repeats the miss
        return {Outcome::Unparseable, std::nullopt};
    }
    // The file name alone does not settle which entry this is: a 12.json whose record says 34 must
    // not be served as entry 12. The file is left in place, so loading 12 gives the mismatch again
    // until a store for 12 replaces it.
    if (id_of(*record) != id) {
        log::event(log::Level::Warn, kTarget, texts.mismatch, {{texts.id_field, id}, {"cached_id", id_of(*record)}});
        return {Outcome::IdMismatch, std::nullopt};
    }
    // The hit is not logged here, since a caller with an age limit may still turn it into Expired.
    return {Outcome::Hit, std::move(*record)};
}

// Deletes an expired hit; returns true when it expired.
bool expire(const std::filesystem::path& folder, std::int64_t id, std::uint64_t age, std::uint64_t max_age,
            std::string_view message, std::initializer_list<log::Field> fields) {
    if (!is_expired(age, max_age)) return false;
    log::event(log::Level::Debug, kTarget, message, fields);
    (void)remove_entry(entry_path(folder, id));
    // True even when the delete failed, because the caller must drop the entry for its age either
    // way; a file left behind is judged by its age again at the next load.
    return true;
}

Status store_entry(const std::filesystem::path& folder, std::int64_t id, const Result<std::string>& text) {
    // The serializer's result arrives unchecked, so its failure is handled here once for all three
    // stores, before an earlier entry is touched.
    if (!text) return fail(fmt::format("Failed to serialize cache entry {}: {}", id, text.error().message));
    // Only what the reader takes back is written: a larger entry would be refused at every load.
    if (text->size() > entry_limit())
        return fail(fmt::format("cache entry {} not written: {} bytes, at most {} are read", id, text->size(), entry_limit()));
    // 0600: streams hold home positions. No flush to disk: a lost entry is only a miss.
    return platform::atomic_write_private(entry_path(folder, id), *text, 0600, false);
}

}  // namespace

void test_hooks::set_entry_limit(std::uint64_t bytes) { entry_limit_override = bytes; }

std::string entry_file_name(std::int64_t id) { return fmt::format("{}.json", id); }

std::filesystem::path entry_path(const std::filesystem::path& folder, std::int64_t id) { return folder / entry_file_name(id); }

// A name that is already gone counts as success, so removing an entry twice is no error. A folder
// at the name makes unlink fail, and that failure is returned.
Status remove_entry(const std::filesystem::path& path) {
    // unlink(2) removes the name itself; it never resolves a link in the last component.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return fail(fmt::format("Failed to delete {}: {}", path.string(), std::strerror(errno)));
    return ok();
}

// The comparison guards an unsigned subtraction: with now 100 and cached_at 160, a plain
// difference would wrap to a huge age and expire the entry, whereas this gives 0.
std::uint64_t entry_age_seconds(std::uint64_t now, std::uint64_t cached_at) { return now > cached_at ? now - cached_at : 0; }

Lookup<CachedSegmentStreams> load_segment_streams(const std::filesystem::path& folder, std::int64_t segment_id) {
    auto found = load_entry<CachedSegmentStreams>(folder, segment_id, kSegmentStreams, read_cached_segment_streams,
                                                  [](const CachedSegmentStreams& e) { return e.segment_id; });
    // With no age test to follow, a Hit from load_entry is final and can be logged at once.
    if (found.outcome == Outcome::Hit) log::event(log::Level::Info, kTarget, kSegmentStreams.hit, {{"segment_id", segment_id}});
    return found;
}

Lookup<CachedEffortsFile> load_segment_efforts(const std::filesystem::path& folder, std::int64_t segment_id, std::uint64_t now,
                                               std::uint64_t max_age) {
    auto found = load_entry<CachedEffortsFile>(folder, segment_id, kSegmentEfforts, read_cached_efforts_file,
                                               [](const CachedEffortsFile& e) { return e.segment_id; });
    // Past this line the entry is present, which the reads through found.entry below rely on.
    if (found.outcome != Outcome::Hit) return found;
    const auto age = entry_age_seconds(now, found.entry->cached_at);
    const auto message = fmt::format("[EFFORTS CACHE EXPIRED] Entry older than {} hours", max_age / 3600);
    // With the default limit, an entry stored at 10000 and read at 100000 has age 90000, above
    // 86400, so it is dropped and the log shows 25 hours. Read at 96400, its age is exactly 86400
    // and it is still a hit.
    if (expire(folder, segment_id, age, max_age, message, {{"segment_id", segment_id}, {"age_hours", age / 3600}}))
        return {Outcome::Expired, std::nullopt};
    log::event(log::Level::Info, kTarget, kSegmentEfforts.hit,
               {{"segment_id", segment_id}, {"efforts_count", found.entry->efforts.size()}, {"age_hours", age / 3600}});
    return found;
}

Lookup<CachedActivityStreams> load_activity_streams(const std::filesystem::path& folder, std::int64_t activity_id,
                                                    std::uint64_t now, std::uint64_t max_age) {
    auto found = load_entry<CachedActivityStreams>(folder, activity_id, kActivityStreams, read_cached_activity_streams,
                                                   [](const CachedActivityStreams& e) { return e.activity_id; });
    if (found.outcome != Outcome::Hit) return found;
    const auto age = entry_age_seconds(now, found.entry->cached_at);
    const auto message = fmt::format("[ACTIVITY CACHE EXPIRED] Entry older than {} days", max_age / 86400);
    // Days are rounded down for the log only, while the test compares seconds. An age of 604801
    // expires under the default limit, yet the message and age_days both say 7.
    if (expire(folder, activity_id, age, max_age, message, {{"activity_id", activity_id}, {"age_days", age / 86400}}))
        return {Outcome::Expired, std::nullopt};
    log::event(log::Level::Info, kTarget, kActivityStreams.hit, {{"activity_id", activity_id}, {"age_days", age / 86400}});
    return found;
}

Status store_segment_streams(const std::filesystem::path& folder, const CachedSegmentStreams& entry) {
    // The entry's own id names the file, so name and content agree, as the id check at loading
    // demands.
    return store_entry(folder, entry.segment_id, write_cached_segment_streams(entry));
}

Status store_segment_efforts(const std::filesystem::path& folder, const CachedEffortsFile& entry) {
    // No time is added here: the age test at loading relies on the cached_at the caller put into
    // the entry.
    return store_entry(folder, entry.segment_id, write_cached_efforts_file(entry));
}

Status store_activity_streams(const std::filesystem::path& folder, const CachedActivityStreams& entry) {
    return store_entry(folder, entry.activity_id, write_cached_activity_streams(entry));
}

}  // namespace corvanta::strava::cache
