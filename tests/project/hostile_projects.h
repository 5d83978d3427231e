#pragma once
// Project files of a few kilobytes the reader must take apart without losing the rest: clips that
// share one id, a value nested 60,000 deep, clips whose times no clip can have. The project tests,
// the editor's journeys and bench_hostile_inputs write the same files.
#include <string>
#include <vector>

namespace corvanta::project::test::hostile_projects {

// The head of a version 2.0 project up to its clips.
inline std::string head() {
    return R"({"version": "2.0", "name": "Hostile", "created_at": "2024-05-01T10:00:00Z",
"modified_at": "2024-05-01T10:00:00Z", "overlay": {}, "display": {}, "timeline": {"last_position": 0, "clips": [)";
}

// One clip record at `path` with the given times (JSON number texts, written as they are).
inline std::string clip(std::uint64_t id, const std::string& path, const std::string& duration = "10",
                        const std::string& fps = "30", const std::string& extra = "") {
    return "{\"id\": " + std::to_string(id) + ", \"path\": \"" + path + "\", \"filename\": \"" +
           path.substr(path.find_last_of('/') + 1) + "\", \"resolution\": [320, 240], \"fps\": " + fps +
           ", \"duration\": " + duration + ", \"timeline_start\": 0, \"gap_before\": 0" + extra + "}";
}

// Twenty clips of `path`, all of id 0, and a group of id 0's clip.
inline std::string twenty_clips_of_id_0(const std::string& path) {
    std::string text = head();
    for (int i = 0; i < 20; ++i) text += (i ? ", " : "") + clip(0, path);
    return text + R"(], "groups": [{"id": 1, "name": "G", "clip_ids": [0]}]}})";
}

// The clip's times as a damaged or crafted file gives them, beside a clip that is right.
inline std::string absurd_times(const std::string& absurd, const std::string& fine) {
    return head() + clip(1, absurd, "-5", "5e-324", R"(, "telemetry_sync_time": 1e308, "source_in": 1e308)") + ", " +
           clip(2, fine) + "]}}";
}
// Two clips in a group, with the ride at `ride`: the ride's sync offset and the group's are 1e300
// seconds, in either direction.
inline std::string far_offsets(const std::string& first, const std::string& second, const std::string& ride) {
    return head() + clip(1, first) + ", " + clip(2, second) +
           R"(], "groups": [{"id": 1, "name": "Far group", "telemetry_offset_seconds": -1e300, "clip_ids": [1, 2]}]},
"telemetry": {"file_path": ")" +
           ride + R"(", "offset_seconds": 1e300}})";
}
inline std::string huge_times(const std::string& absurd) { return head() + clip(1, absurd, "1e308", "1e308", "") + "]}}"; }

// A member the reader does not know, nested 30,000 arrays deep and closed again: skipped as any
// unknown member is. The project's own record opened 60,000 deep and never closed.
inline std::string nested_unknown() {
    return head() + "]}, \"future\": " + std::string(30'000, '[') + std::string(30'000, ']') + "}";
}
inline std::string nested_at_the_top() { return std::string(60'000, '['); }

}  // namespace corvanta::project::test::hostile_projects
