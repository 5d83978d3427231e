#pragma once
// The table test over every alternative of every message family: an editor with two clips, a
// telemetry track, three overlays, an animation clip and a segment; each alternative, read from
// the generated family lists, is dispatched on a fresh one and must change the saved project or
// the editor's view state, return a task, or be a declared no-op with its reason.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/app_state.h"
#include "app/task.h"
#include "app_editor/editor_fixtures.h"

namespace corvanta::app::message_effects {

struct Ids {
    ClipId clip = 0, other_clip = 0;
    std::uint64_t animation_clip = 0, animation_track = 0;
    TelemetryTrackId track;
    ElementId overlay;
    ElementId top_overlay;                         // the last of the three, drawn on top
    std::optional<TelemetryTrackId> other_track;  // set by a preparation that adds a second track
};

class Editor {
public:
    std::shared_ptr<editor_testing::ScriptedOpener> opener = std::make_shared<editor_testing::ScriptedOpener>();
    AppState s = editor_testing::editor_state(opener);
    Ids ids;

    Editor();
};

// Aims a default-made payload at the fixture's objects: fields are matched by name.
template <class P>
void aim(P& m, const Ids& ids) {
    if constexpr (requires { m.clip = ClipId{}; }) m.clip = ids.clip;
    if constexpr (requires { m.clips = std::vector<ClipId>{}; }) m.clips = {ids.clip, ids.other_clip};
    if constexpr (requires { m.clip_id = std::uint64_t{}; }) m.clip_id = ids.animation_clip;
    if constexpr (requires { m.clip_id = std::optional<std::uint64_t>{}; }) m.clip_id = ids.animation_clip;
    if constexpr (requires { m.track_id = ids.track; }) m.track_id = ids.track;
    else if constexpr (requires { m.track_id = std::uint64_t{}; }) m.track_id = ids.animation_track;
    if constexpr (requires { m.element = std::uint64_t{}; }) m.element = 1;
    if constexpr (requires { m.id = ElementId{}; }) m.id = ids.overlay;
    if constexpr (requires { m.id = std::optional<ElementId>{}; }) m.id = ids.overlay;
    if constexpr (requires { m.start = 0.0; m.end = 0.0; }) m.start = 1.0, m.end = 4.0;
    else if constexpr (requires { m.start = 0.0; }) m.start = 3.0;
    if constexpr (requires { m.time = 0.0; }) m.time = 3.0;
    if constexpr (requires { m.zoom = 0.0f; }) m.zoom = 40.0f;
    if constexpr (requires { m.scroll = 0.0; }) m.scroll = 2.0;
    if constexpr (requires { m.fraction = 0.0f; }) m.fraction = 0.5f;
    if constexpr (requires { m.width = 0.0f; }) m.width = 700.0f;
    if constexpr (requires { m.offset = 0.0; }) m.offset = 1.5;
    if constexpr (requires { m.x = 0.0f; m.y = 0.0f; }) m.x = 0.3f, m.y = 0.4f;
    if constexpr (requires { m.size = 0.0f; }) m.size = 0.2f;
    if constexpr (requires { m.entries = std::vector<TimelineMenuEntry>{}; })
        m.entries = {TimelineMenuEntry{ui::timeline::menu_entry::DeleteClip{ids.clip}}};
}

// One family's alternatives, each made with its default payload and aimed at the editor:
//   #define CV_VARIANT(N, ...) add(F::N{});
//   CV_EFFECTS_BEGIN(all, ids, Playback, PlaybackMessage)
//   #include "app/message/playback_message.inc"
//   CV_EFFECTS_END
#define CV_EFFECTS_BEGIN(out, ids, Wrapper, Family)                  \
    {                                                                \
        using F = Family;                                            \
        auto add = [&](auto v) {                                     \
            ::corvanta::app::message_effects::aim(v, ids);           \
            out.push_back(Message::Wrapper{F{std::move(v)}});        \
        };
#define CV_EFFECTS_END }

struct Rules {
    // Arms that do nothing on this editor, each with the reason. Kept exact: a listed arm that
    // does change something fails too.
    std::map<std::string, std::string> no_ops;
    // Payloads the default cannot aim (an arm that needs a value to act on), by message name.
    std::map<std::string, std::function<Message(const Ids&)>> payloads;
    // Sets the editor up for a family whose arms need more than the fixture (a dialog open, a
    // 360 clip), by the message's name.
    std::function<void(Editor&, std::string_view name)> prepare;
};

// Dispatches each message of all(ids) on a fresh editor and checks it against the rules.
void expect_each_acts_or_is_declared(const std::function<std::vector<Message>(const Ids&)>& all, const Rules& rules);

// What a user can see or save: the project a save writes, and the editor's view state.
std::string observable(const AppState& s);

}  // namespace corvanta::app::message_effects
