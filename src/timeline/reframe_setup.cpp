/*
 * Gives one clip its reframe settings, copied from another clip of the same recording or built
 * from defaults.
 */
#include "timeline/reframe_setup.h"

#include <algorithm>

namespace corvanta::timeline::reframe {

void prepare_360_clip(std::vector<Clip>& clips, ClipId id, const std::filesystem::path& recording,
                      const SameRecording& same_recording) {
    const auto target = std::find_if(clips.begin(), clips.end(), [&](const Clip& c) { return c.id == id; });
    if (target == clips.end()) return;
    const auto sibling = std::find_if(clips.begin(), clips.end(), [&](const Clip& c) {
        // Calling an empty std::function throws, so it is tested first; without a comparison the
        // clip gets the defaults.
        return c.id != id && c.reframe && same_recording && same_recording(c.reframe->original, recording);
    });
    ClipReframe settings;
    if (sibling != clips.end()) {
        // A copy, so later edits stay separate; `original` is then the sibling's path, not
        // `recording`.
        settings = *sibling->reframe;  // a second clip of a recording starts with the first one's Shots
    } else {
        settings.original = recording;
        settings.level_horizon = true;
    }
    target->filename = recording.filename().string();
    target->reframe = std::move(settings);
    target->resolution = {1920, 1080};
}

}  // namespace corvanta::timeline::reframe
