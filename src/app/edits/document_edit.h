#pragma once
// What an edit of the document is handed: the document, the overlay the editor has selected and the
// playhead's time, and a way to ask for what goes around its change: the undo step, recorded before
// it, and once it is done the inspector's animations and the refreshes the document alone cannot
// give (the ride's averages, the tile map, the route maps). The editor builds one for every
// handler whose first parameter takes it and carries out what was asked when the handler returns
// (app/handlers/document_edit_calls.h); the preview is drawn from the document after every message.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/document/document_state.h"
#include "app/message/payload_types.h"
#include "app/ui_animations/ui_animations.h"

namespace corvanta::app::edits {

// What the editor refreshes after an edit, beyond drawing the document again.
enum class Refresh : std::uint16_t {
    None = 0,
    DerivedProfiles = 1,  // the averages and profiles computed from the rides and the layout
    TileMap = 4,          // the tile map's composed views, asked for again
    RouteMaps = 8,        // the mini and track maps' paths, fitted again
    TelemetryRows = 16,   // the timeline's telemetry rows, built from the tracks again
    Averaging = 32,       // the averaged and speed readouts, read from the tracks again
    Playhead = 64,        // the sample at the playhead and what is drawn from it
    PrimaryTrack = 128,   // the primary ride's copies, its profiles and the telemetry rows
};

// One inspector animation started once the edit is done.
struct Motion {
    bool spring = false;  // else eased
    std::string key;
    std::optional<AnimationItemId> item;  // an element's own animation under the key
    float target = 0;
    float start = 0;
};

class DocumentEdit {
public:
    // Records an undo step under the label; with `once`, only when the running gesture has none
    // yet. Answers whether a step was taken.
    using Recorder = std::function<bool(std::string_view label, bool once)>;

    DocumentEdit(Document& document, std::optional<ElementId> selected_overlay, double playhead_time, Recorder record)
        : document(document),
          selected_overlay(std::move(selected_overlay)),
          playhead_time(playhead_time),
          record_(std::move(record)) {}

    Document& document;
    const std::optional<ElementId> selected_overlay;
    const double playhead_time;

    // The undo step under `label`, taken before the change. True when a step was taken.
    bool record(std::string_view label) { return record_(label, false); }
    // The same once per gesture (a drag, a slider): its first move takes the step.
    bool record_once(std::string_view label) { return record_(label, true); }

    // Inspector animations, as UiAnimations starts them, begun when the edit is done.
    void ease_to(std::string_view key, float target, float start) {
        motions_.push_back({false, std::string(key), {}, target, start});
    }
    void spring_to(std::string_view key, float target, float start) {
        motions_.push_back({true, std::string(key), {}, target, start});
    }
    void ease_element_to(std::string_view key, const AnimationItemId& id, float target, float start) {
        motions_.push_back({false, std::string(key), id, target, start});
    }
    void spring_element_to(std::string_view key, const AnimationItemId& id, float target, float start) {
        motions_.push_back({true, std::string(key), id, target, start});
    }
    // A picker's "pop": spring from 0.35 to 1.0.
    void pop(std::string_view key) { spring_to(key, 1.0f, 0.35f); }

    void refresh(Refresh what) { refreshes_ = static_cast<std::uint16_t>(refreshes_ | static_cast<std::uint16_t>(what)); }

    // ---- read by the editor once the edit returns ----
    [[nodiscard]] bool asks(Refresh what) const { return (refreshes_ & static_cast<std::uint16_t>(what)) != 0; }
    [[nodiscard]] bool asks_any_refresh() const { return refreshes_ != 0; }
    // Starts the animations asked for, in the order they were asked.
    void play_motions(UiAnimations& animations) const;

private:
    Recorder record_;
    std::vector<Motion> motions_;
    std::uint16_t refreshes_ = 0;
};

}  // namespace corvanta::app::edits
