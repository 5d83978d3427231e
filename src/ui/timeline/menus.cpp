/*
 * Builds the context menus of the timeline canvas and the text of their entries. Each builder
 * returns a list of TimelineMenuEntry values, where an entry is a variant holding the action
 * together with the ids or times that action needs. The text is not stored: label() derives it
 * from the action held, and passes camera actions on to camera_label. The builders are const and
 * only read canvas state, so opening a menu changes nothing, and an empty list means that nothing
 * is offered at that spot.
 */
#include <algorithm>
#include <fmt/format.h>

#include "timeline/camera_names.h"
#include "timeline/timeline.h"
#include "ui/timeline/canvas.h"

namespace corvanta::ui::timeline {
namespace {

// Joins several lambdas into one visitor by inheriting the call operator of each. Overload
// resolution then picks the lambda for the alternative held, and an exact parameter type wins over
// a generic auto one.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// Both shot menus walk this array, so its order is the order of the preset entries in each of
// them.
constexpr ShotPresetKind k_presets[] = {ShotPresetKind::Me,     ShotPresetKind::Left,   ShotPresetKind::Right,
                                        ShotPresetKind::Behind, ShotPresetKind::Planet, ShotPresetKind::Wide};

std::string preset_name(ShotPresetKind k) { return std::string(corvanta::timeline::shot_preset_name(k)); }

std::string camera_label(const CameraLaneEvent& e) {
    using namespace camera_event;
    // The generic last lambda accepts every alternative not named above it. A new camera event
    // that belongs in a menu therefore compiles without a case here but shows an empty label.
    return std::visit(
        Overloaded{
            [](const AddPresetShot& a) { return "Add Shot: " + preset_name(a.kind); },
            [](const AddMoveShot& a) { return "Add Shot: " + a.name; },
            [](const SaveAsMyMove&) { return std::string("Save as My Move"); },
            [](const SteerAgain&) { return std::string("Steer Again\u2026"); },
            [](const AddStopHere&) { return std::string("Add a Stop Here"); },
            [](const ChangeShotPreset& a) { return "Change to " + preset_name(a.kind); },
            [](const DuplicateShot&) { return std::string("Duplicate Shot"); },
            [](const CopyShot&) { return std::string("Copy Shot"); }, [](const PasteShot&) { return std::string("Paste Shot"); },
            [](const DeleteShotFromMenu&) { return std::string("Delete Shot"); },
            [](const DeleteStopFromMenu&) { return std::string("Delete Stop"); },
            [](const LookHere&) { return std::string("Look Here"); },
            [](const AimShotHere&) { return std::string("Aim This Shot Here"); },
            [](const AddStopLookingHere&) { return std::string("Add a Stop Looking Here"); },
            [](const ThisIsMe&) { return std::string("This Is Me"); },
            [](const ThisIsAhead&) { return std::string("This Is Ahead"); },
            [](const auto&) { return std::string(); },  // lane gestures are no menu entries
        },
        e);
}

TimelineMenuEntry camera_entry(CameraLaneEvent e) { return {menu_entry::Camera{std::move(e)}}; }
TimelineMenuEntry separator() { return {menu_entry::Separator{}}; }

}  // namespace

std::string TimelineMenuEntry::label() const {
    using namespace menu_entry;
    // There is no catch-all here, unlike in camera_label: a new alternative of the variant does
    // not compile until it gets a label.
    return std::visit(Overloaded{
                          [](const GroupSelectedClips&) { return std::string("Group Selected Clips"); },
                          [](const Ungroup&) { return std::string("Ungroup"); },
                          [](const RemoveFromGroup&) { return std::string("Remove from Group"); },
                          [](const SelectEntireGroup&) { return std::string("Select Entire Group"); },
                          [](const AddToGroup& a) { return fmt::format("Add to \"{}\"", a.group_name); },
                          [](const AutoSyncClip&) { return std::string("Auto Sync This Clip"); },
                          [](const SyncToMap&) { return std::string("Sync to Map"); },
                          [](const DeleteClip&) { return std::string("Delete Clip"); },
                          [](const Camera& c) { return camera_label(c.action); },
                          [](const ToggleTrack& t) { return std::string(t.enable ? "Enable Track" : "Disable Track"); },
                          [](const Separator&) { return std::string(); },
                      },
                      value);
}

// The menu depends on the clip's group state. For an ungrouped clip, with two ungrouped clips
// selected and groups A and B present, it holds Auto Sync, Sync to Map, Delete, a separator, Group
// Selected, a separator, Add to A and Add to B.
std::vector<TimelineMenuEntry> TimelineCanvas::clip_menu(ClipId c) const {
    std::vector<TimelineMenuEntry> out{
        {menu_entry::AutoSyncClip{c}}, {menu_entry::SyncToMap{c}}, {menu_entry::DeleteClip{c}}, separator()};
    // A clip already in a group cannot join a new one, so the entry would do nothing (the
    // inspector's "Group Selected" is disabled for the same selection).
    const auto grouped = [&](ClipId id) { return corvanta::timeline::group_of(groups, id) != nullptr; };
    // Grouping needs at least two selected clips, and one grouped clip among them is enough to
    // withhold the entry. The test looks at the selection, not at the clip the menu was opened
    // for.
    if (selection.clips.size() >= 2 && std::none_of(selection.clips.begin(), selection.clips.end(), grouped)) {
        out.push_back({menu_entry::GroupSelectedClips{}});
        out.push_back(separator());
    }
    // A clip in a group gets the entries that act on that group. Any other clip gets one "Add to"
    // entry per existing group instead, so the two sets never appear together.
    if (const ClipGroup* group = corvanta::timeline::group_of(groups, c)) {
        out.push_back({menu_entry::SelectEntireGroup{group->id}});
        out.push_back({menu_entry::RemoveFromGroup{c}});
        out.push_back({menu_entry::Ungroup{group->id}});
    } else {
        for (const auto& g : groups) out.push_back({menu_entry::AddToGroup{c, g.id, g.name}});
    }
    return out;
}

std::vector<TimelineMenuEntry> TimelineCanvas::track_menu(std::size_t row) const {
    // A row outside the telemetry tracks gives an empty menu, and this check must precede the
    // indexing below.
    if (row >= telemetry_tracks.size()) return {};
    const auto& track = telemetry_tracks[row];
    // The entry carries the state to set rather than a request to flip. An enabled track yields
    // enable = false, which label() shows as "Disable Track".
    return {{menu_entry::ToggleTrack{track.id, !track.enabled}}};
}

// Only the new stop uses the time; the other entries act on the shot as a whole.
std::vector<TimelineMenuEntry> TimelineCanvas::shot_menu(ShotRef s, double time) const {
    using namespace camera_event;
    std::vector<TimelineMenuEntry> out{camera_entry(SteerAgain{s}),    camera_entry(AddStopHere{time, s}),
                                       camera_entry(DuplicateShot{s}), camera_entry(CopyShot{s}),
                                       camera_entry(SaveAsMyMove{s}),  separator()};
    // The shot's present preset is not looked up, so all six are listed, including the one it may
    // already have.
    for (ShotPresetKind k : k_presets) out.push_back(camera_entry(ChangeShotPreset{k, s}));
    out.push_back(separator());
    out.push_back(camera_entry(DeleteShotFromMenu{s}));
    return out;
}

std::vector<TimelineMenuEntry> TimelineCanvas::stop_menu(ShotRef s, std::size_t stop) const {
    return {camera_entry(camera_event::DeleteStopFromMenu{s, stop})};
}

// Without a shotless clip at t, the list is the presets, the saved moves in their stored order,
// and a paste entry if the clipboard holds a shot. The clip test is half-open: a shotless clip
// starting at 10 with duration 5 blocks t = 10 but not t = 15. It runs first, so it withholds
// pasting too.
std::vector<TimelineMenuEntry> TimelineCanvas::add_shot_menu(double t) const {
    using namespace camera_event;
    std::vector<TimelineMenuEntry> out;
    // Over a clip whose 360 data could not be read no Shot can be made: nothing is offered.
    for (const auto& row : clip_rows)
        if (shotless_clips.count(row.id) && t >= row.timeline_start && t < row.timeline_start + row.duration) return out;
    for (ShotPresetKind k : k_presets) out.push_back(camera_entry(AddPresetShot{k, t}));
    for (const auto& name : saved_move_names) out.push_back(camera_entry(AddMoveShot{t, name}));
    if (shot_clipboard) {
        out.push_back(separator());
        out.push_back(camera_entry(PasteShot{t}));
    }
    return out;
}

}  // namespace corvanta::ui::timeline
