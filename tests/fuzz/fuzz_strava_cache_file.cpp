// Any bytes as an entry of the Strava file caches, read from its file as the editor reads it: the
// first byte chooses the cache (segment streams, segment efforts, activity streams). A hit, a
// miss or an error; a broken entry is deleted.
#include <filesystem>
#include <unistd.h>

#include "quiet_log.h"
#include "scratch_file.h"
#include "strava/cache/cache_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    corvanta::fuzz::silence_logs();
    namespace cache = corvanta::strava::cache;
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::path("/dev/shm") / ("corvanta-fuzz-cache-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    corvanta::fuzz::ScratchFile file(data + 1, size - 1, corvanta::fuzz::ScratchPath{cache::entry_path(folder, 7).string()});
    if (!file.ok()) return 0;
    // A fixed "now" keeps a run repeatable; ages still span fresh and stale.
    constexpr std::uint64_t now = 1'800'000'000;
    switch (data[0] % 3) {
        case 0: (void)cache::load_segment_streams(folder, 7); break;
        case 1: (void)cache::load_segment_efforts(folder, 7, now); break;
        default: (void)cache::load_activity_streams(folder, 7, now); break;
    }
    return 0;
}
