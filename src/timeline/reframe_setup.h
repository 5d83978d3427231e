#pragma once
// The 360 settings a clip gets when a 360 recording is imported.
#include <filesystem>
#include <functional>
#include <vector>

#include "timeline/clip.h"

namespace corvanta::timeline::reframe {

using SameRecording = std::function<bool(const std::filesystem::path&, const std::filesystem::path&)>;

// Gives clip `id` the settings of another 360 clip of the same recording (Me, Shots, view, lens,
// levelling), or the defaults; its name becomes the recording's file name and its frame 1920 x 1080,
// the size of the reframed picture. Nothing when no clip has the id.
void prepare_360_clip(std::vector<Clip>& clips, ClipId id, const std::filesystem::path& recording,
                      const SameRecording& same_recording);

}  // namespace corvanta::timeline::reframe
