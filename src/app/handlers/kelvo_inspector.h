#pragma once
// Handler of the Kelvo parameter inspector and its presets. None of its edits is undoable: the
// ones that change the project mark it unsaved and redraw the canvas.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/kelvo_message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::kelvo_inspector {

Task handle_kelvo_message(AppState& state, KelvoMessage message);

// The proposed name of a preset saved from the overlay: the name of the preset it came from, else
// its own name, followed by " Variant".
[[nodiscard]] std::string proposed_preset_name(const compositor::overlay_records::ProjectKelvoOverlayConfig& overlay);

}  // namespace corvanta::app::handlers::kelvo_inspector
