#pragma once
// The three process-wide Strava disk caches. Each keeps its entries in a private folder (0700)
// under the local application-data folder, falling back to $XDG_RUNTIME_DIR/corvanta/<cache> and
// else running without a cache (every get misses, every store is dropped).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "strava/client/segments.h"
#include "strava/segment_effort_records.h"
#include "strava/stream_records.h"

namespace corvanta::strava {

// What each cache is called in its folder names and log lines.
struct CacheNames {
    std::string_view folder;  // "segment-streams"
    std::string_view label;   // "segment streams"
};

// A cache's folder, its creation and its clearing.
class CacheFolder {
public:
    // Resolves and creates the folder (INFO/WARN lines as it goes).
    explicit CacheFolder(CacheNames names);
    // A given folder (tests); absent: no cache.
    CacheFolder(CacheNames names, std::optional<std::filesystem::path> folder);

    [[nodiscard]] const std::optional<std::filesystem::path>& folder() const { return folder_; }
    // Deletes the regular files named "<something>.json" without following links; other entries
    // stay. The first input/output error ends it.
    [[nodiscard]] Status clear() const;

private:
    CacheNames names_;
    std::optional<std::filesystem::path> folder_;
};

class SegmentStreamsCache {
public:
    static const SegmentStreamsCache& instance();
    explicit SegmentStreamsCache(std::optional<std::filesystem::path> folder);
    [[nodiscard]] std::optional<SegmentStreams> get(std::int64_t segment_id) const;
    void store(std::int64_t segment_id, const SegmentStreams& streams) const;
    [[nodiscard]] Status clear() const { return folder_.clear(); }

private:
    SegmentStreamsCache();
    CacheFolder folder_;
};

class SegmentEffortsCache {
public:
    static const SegmentEffortsCache& instance();
    explicit SegmentEffortsCache(std::optional<std::filesystem::path> folder);
    [[nodiscard]] std::optional<std::vector<SegmentEffortSummary>> get(std::int64_t segment_id) const;
    void store(std::int64_t segment_id, std::vector<SegmentEffortSummary> efforts) const;
    [[nodiscard]] Status clear() const { return folder_.clear(); }

private:
    SegmentEffortsCache();
    CacheFolder folder_;
};

class ActivityStreamsCache {
public:
    static const ActivityStreamsCache& instance();
    explicit ActivityStreamsCache(std::optional<std::filesystem::path> folder);
    [[nodiscard]] std::optional<ActivityStreams> get(std::int64_t activity_id) const;
    void store(std::int64_t activity_id, const ActivityStreams& streams) const;
    [[nodiscard]] Status clear() const { return folder_.clear(); }

private:
    ActivityStreamsCache();
    CacheFolder folder_;
};

// Empties the three caches (activity streams, segment efforts, segment streams) and logs how it went.
void clear_all_caches();

}  // namespace corvanta::strava
