#pragma once
// The 360 recording jobs the subscriptions run: each sends its result as one message.
#include <cstdint>
#include <functional>
#include <stop_token>
#include <vector>

#include "app/message/message.h"
#include "app/state/app_state.h"

namespace corvanta::app::reframe {

using Send = std::function<void(Message)>;

void read_recording_job(const Path& path, const Send& send, std::stop_token stop);
void align_lenses_job(const Path& path, SharedRecording360 rig, const Send& send, std::stop_token stop);
void draw_move_pictures_job(const Path& path, SharedRecording360 rig, const std::vector<CameraMoveCard>& moves,
                            std::uint64_t signature, double t, std::uint8_t flag, const Send& send, std::stop_token stop);

// The camera moves of the Moves panel for the active clip.
std::vector<CameraMoveCard> camera_moves_for(const AppState& state);

}  // namespace corvanta::app::reframe
