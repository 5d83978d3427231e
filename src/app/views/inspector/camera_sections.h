#pragma once
// The camera sections of a 360 clip's inspector: the selected keyframe, the selected Shot or
// Stop, and the clip's own look ("Ahead"), each only when it applies.
#include <optional>
#include <string>
#include <vector>

#include "app/state/app_state.h"
#include "timeline/camera_types.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

// KEYFRAME, SHOT and AHEAD · WHOLE CLIP, in that order, each when built; empty for a clip
// without 360 settings.
std::vector<ui::Element> camera_sections(const AppState& state, const timeline::Clip& clip);

// The Shot's "Looks" text in the SHOT section: stops, the rider, or the view's direction.
[[nodiscard]] std::string shot_looks_text(const timeline::ClipReframe& reframe, const timeline::CameraShot& shot,
                                          std::optional<std::size_t> stop);
// "Stop 2 of 3 · 2.5 s in".
[[nodiscard]] std::string stop_title(const timeline::CameraShot& shot, std::size_t stop);

}  // namespace corvanta::app::views::inspector
