/*
 * Builds the overlay drawn on the preview of a 360 clip, and the chip that follows a dragged Move.
 * Everything is rebuilt from the application state on each call, and nothing here changes it:
 * buttons carry messages, and their handlers do the work. The overlay starts from the active clip,
 * converts the playhead to that clip's source time, and uses it to find the current shot and view.
 * Layers are stacked from the picture upwards, with the right-click menu last.
 */
#include "app/views/reframe_controls.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <memory>

#include "app/state/camera_edit_state.h"
#include "app/state/playback_session.h"
#include "app/state/preview_360.h"
#include "app/views/inspector/clip_controls.h"
#include "app/views/kit/controls.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/look.h"
#include "app/views/reframe_layer.h"
#include "app/views/timeline_adapter.h"
#include "text_format/time_text.h"
#include "timeline/camera.h"
#include "timeline/camera_names.h"
#include "ui/timeline/menu_entry.h"

namespace corvanta::app::views::video {

namespace {

using ui::Length;
using CM = CameraMessage;
namespace ce = ui::timeline::camera_event;

constexpr ui::Color kChipText{0.95f, 0.95f, 0.96f, 1};
constexpr ui::Color kRecordRed{0.95f, 0.35f, 0.40f, 1};
// The menu's height is computed from these instead of measured, because its position must be known
// before layout. kMenuFrame is the top and bottom padding together, 5 each.
constexpr float kMenuWidth = 180, kMenuItem = 28, kMenuFrame = 10;

// A ring round a filled dot.
constexpr std::string_view kRecordIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><circle cx="128" cy="128" r="104" fill="none" )"
    R"(stroke="currentColor" stroke-width="20"/><circle cx="128" cy="128" r="56" fill="currentColor"/></svg>)";

Message camera(CameraMessage m) { return Message{Message::Camera{std::move(m)}}; }

// Returns null when no clip is active, when the active id no longer finds a clip, or when the clip
// has no reframe data. A non-null result therefore has `reframe` set, which the callers
// dereference without a check. The pointer belongs to the state and must not be kept.
const timeline::Clip* active_360(const AppState& state) {
    if (!state.document.active_clip) return nullptr;
    const auto* clip = state.find_clip(*state.document.active_clip);
    return clip && clip->reframe ? clip : nullptr;
}

// Converts timeline time to source time: with the playhead at 12, a clip starting at 10 and a
// source in-point of 3, the result is 2 + 3 = 5. A playhead before the clip gives the in-point;
// there is no upper limit at the clip's end.
double clip_time(const AppState& state, const timeline::Clip& clip) {
    return std::fmax(state.playhead_time - clip.timeline_start, 0.0) + clip.source_in_or_zero();
}

// A take may belong to another clip than the active one, so the ids are compared before the
// overlay shows it as live.
bool live_aim(const AppState& state, const timeline::Clip& clip) {
    return state.camera.steer_take && state.camera.steer_take->clip_id == clip.id;
}

// Ignores the button status, so the chip of the current shot looks the same hovered or pressed.
// Its fill matches other_chip's hover colour.
ui::ButtonStyle current_chip(const ui::Theme&, ui::Status) {
    ui::ButtonStyle b;
    b.background = ui::Color{0.18f, 0.18f, 0.20f, 1};
    b.border = ui::Border{look::kHairline, 1, ui::Radius(4)};
    b.text_color = kChipText;
    return b;
}

// Has no background at rest, so the chip bar shows through until the pointer is over it.
ui::ButtonStyle other_chip(const ui::Theme&, ui::Status s) {
    ui::ButtonStyle b;
    b.border = ui::Border{{0, 0, 0, 0}, 0, ui::Radius(4)};
    b.text_color = kChipText;
    if (s == ui::Status::Hovered) b.background = ui::Color{0.18f, 0.18f, 0.20f, 1};
    if (s == ui::Status::Pressed) b.background = ui::Color{0.14f, 0.14f, 0.16f, 1};
    return b;
}

// Without a colour the text sets none, which leaves the choice to the style around it.
ui::Element text12(std::string text, std::optional<ui::Color> colour = std::nullopt) {
    auto t = ui::text(std::move(text)).size(12).line_height(1.3f);
    if (colour) t.color(*colour);
    return t;
}

// The style is a plain function pointer, so the shared looks and the chip styles above can both be
// passed.
ui::Element button(std::string text, Message message, ui::ButtonStyle (*style)(const ui::Theme&, ui::Status),
                   std::optional<ui::Color> colour = std::nullopt) {
    auto b = ui::button(text12(std::move(text), colour));
    b.style(ui::ButtonStyleFn(style)).on_press(std::move(message));
    return b;
}

// Shown while steering is off. It sends the same toggle as the Done button, so the two always
// replace each other.
ui::Element reframe_button(const AppState& state) {
    auto b = button("Reframe  R", camera(CM{CM::ToggleSteerMode{}}), look::secondary_button);
    auto corner = ui::container(b);
    corner.padding(8);
    (void)state;
    return corner;
}

// The hint takes the room between the Done button and the steering box and wraps in it, so a
// narrow preview keeps the steering controls inside the picture.
ui::Element hint(const AppState& state, const timeline::Clip& clip) {
    auto text = text12(reframe_hint_text(state));
    text.wrap(true);
    ui::Element chip = hint_chip(text);
    // During a take the chip is built again as a row, with the red record mark before the same
    // text.
    if (live_aim(state, clip)) {
        auto r = ui::row({svg_icon(kRecordIcon, 12, kRecordRed), text});
        r.spacing(4).align_y(ui::Align::Center);
        chip = hint_chip_row(r);
    }
    auto room = ui::container(chip);
    room.width(Length::fill()).align_x(ui::Align::Start);
    return room;
}

ui::Element steering_box(const AppState& state) {
    static constexpr std::array<std::string_view, 3> kFeels{"Smooth", "Normal", "Lively"};
    std::vector<SegmentedOption> feels;
    // The position in kFeels is cast straight to SteerFeel, and the stored preference is cast back
    // the same way below. The names must therefore stay in the order of the enum's values.
    for (std::size_t i = 0; i < kFeels.size(); ++i)
        feels.push_back({kFeels[i], camera(CM{CM::SetSteerFeel{static_cast<SteerFeel>(i)}})});
    const auto feel = static_cast<std::size_t>(state.preferences.ui.steer_feel);
    const bool half = state.camera.half_speed;
    // The half-speed button is a toggle: its look shows the present state, and the message is the
    // same either way.
    auto r = ui::row({text12("Steering", look::kSecondary), compact_segmented_control(feels, feel, static_cast<float>(feel)),
                      button("\xC2\xBD Speed  H", camera(CM{CM::ToggleHalfSpeed{}}),
                             half ? look::primary_button : look::secondary_button, half ? ui::Color{1, 1, 1, 1} : kChipText)});
    r.spacing(8).align_y(ui::Align::Center);
    return hint_chip_row(r);
}

ui::Element shot_chips(const AppState& state) {
    const auto current = current_shot_name(state);
    std::vector<ui::Element> chips;
    auto add = [&](std::string name, Message message) {
        // Shots are matched by name alone, so a saved shot that shares its name with a preset is
        // highlighted together with it.
        const bool selected = current && *current == name;
        // The number continues from the presets into the saved shots: the presets take 1 to 6, the
        // first saved shot gets 7, and the tenth chip shows 0.
        const std::size_t n = chips.size() + 1;
        chips.push_back(button(fmt::format("{}  {}", name, n % 10), std::move(message), selected ? current_chip : other_chip));
    };
    // The values 0 to 5 are cast to preset kinds, so their order in the enum decides the order and
    // the numbers of the chips.
    for (std::uint8_t k = 0; k < 6; ++k) {
        const auto kind = static_cast<timeline::ShotPresetKind>(k);
        add(std::string(timeline::shot_preset_name(kind)), camera(CM{CM::PresetShot{kind}}));
    }
    const auto& saved = state.preferences.my_shots;
    // The message carries the index and not the name, so it refers to the saved list as it stood
    // when the chips were built.
    for (std::size_t i = 0; i < saved.size(); ++i) add(saved[i].name, camera(CM{CM::AddMyMoveAtPlayhead{i}}));
    auto r = ui::row(std::move(chips));
    r.spacing(4);
    return hint_chip_row(r);
}

ui::Element controls(const AppState& state, const timeline::Clip& clip) {
    // The space after the escaped middle dot matters: a hex escape takes in every hex digit that
    // follows, so a "D" directly behind it would become part of the code.
    auto done = button("Reframe on \xC2\xB7 Done", camera(CM{CM::ToggleSteerMode{}}), look::primary_button);
    auto first = ui::row({done, hint(state, clip), steering_box(state)});
    first.spacing(8).align_y(ui::Align::Center).width(Length::fill());
    auto looking = hint_chip(text12("Looking: " + looking_label(state)));
    // Back to Ahead where the playhead is: a Shot there goes, else the clip's own view is reset.
    auto reset = hint_chip_row(ui::row({button("Reset view", camera(CM{CM::ResetView{}}), other_chip)}));
    auto second = ui::row({shot_chips(state), ui::horizontal_space(), reset, ui::space(Length::fixed(4), Length::shrink()),
                           looking, ui::space(Length::fixed(36), Length::shrink())});
    second.align_y(ui::Align::Center).width(Length::fill());
    // The flexible space between the rows pins the first to the top and the second to the bottom,
    // leaving the picture free in between.
    auto col = ui::column({first, ui::space(Length::shrink(), Length::fill()), second});
    col.padding(8).width(Length::fill()).height(Length::fill());
    return col;
}

std::optional<ui::Element> preview_label(const AppState& state, const timeline::Clip& clip) {
    const auto& preview = state.camera.move_preview;
    // The label appears only while the preview belongs to this clip and playback is stopped;
    // during playback the name is left out.
    if (!preview || preview->clip != clip.id || state.is_playing()) return std::nullopt;
    auto chip = ui::container(hint_chip(text12("Preview: " + preview->shot.name)));
    auto corner = ui::container(chip);
    corner.width(Length::fill()).align_x(ui::Align::End).padding(8);
    return corner;
}

// A command of the picture's menu as the camera lane's action that carries it.
std::optional<ui::timeline::CameraLaneEvent> lane_action(const AppState& state, const ShotCommand& command) {
    namespace sc = shot_command;
    using R = ui::timeline::ShotRef;
    // Each command type is matched at compile time and repacked for the lane. A look shot is sent
    // with an empty shot reference, as it has no existing shot to name, and SetAhead sends 0 where
    // SetMe sends the pitch, so only its yaw counts.
    return std::visit(
        [&](const auto& c) -> std::optional<ui::timeline::CameraLaneEvent> {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, sc::AddShot>)
                return ce::AddPresetShot{c.kind, c.time};
            else if constexpr (std::is_same_v<T, sc::AddMyMove>) {
                const auto& saved = state.preferences.my_shots;
                // The saved list may have become shorter since the menu opened. An index past its
                // end drops the entry, and a valid one is turned into the shot's name.
                if (c.index >= saved.size()) return std::nullopt;
                return ce::AddMoveShot{c.time, saved[c.index].name};
            } else if constexpr (std::is_same_v<T, sc::ChangeShot>)
                return ce::ChangeShotPreset{c.kind, R{c.clip, c.shot}};
            else if constexpr (std::is_same_v<T, sc::AimShot>)
                return ce::AimShotHere{R{c.clip, c.shot}, c.yaw, c.pitch};
            else if constexpr (std::is_same_v<T, sc::AddStopWithView>)
                return ce::AddStopLookingHere{R{c.clip, c.shot}, c.yaw, c.pitch};
            else if constexpr (std::is_same_v<T, sc::AddLookShot>)
                return ce::LookHere{R{}, c.yaw, c.pitch};
            else if constexpr (std::is_same_v<T, sc::SetMe>)
                return ce::ThisIsMe{c.clip, c.yaw, c.pitch};
            else if constexpr (std::is_same_v<T, sc::SetAhead>)
                return ce::ThisIsAhead{c.clip, c.yaw, 0};
            else
                return std::nullopt;  // the lane's own commands never reach this menu
        },
        command);
}

std::optional<ui::Element> picture_menu(const AppState& state) {
    const auto& menu = state.camera.picture_menu;
    if (!menu.open || menu.items.empty()) return std::nullopt;
    std::vector<ui::Element> items;
    for (const auto& command : menu.items) {
        auto action = lane_action(state, command);
        // Dropped commands add no row, and the height below counts the rows actually built, so no
        // gap is left for them.
        if (!action) continue;
        ui::timeline::TimelineMenuEntry entry{ui::timeline::menu_entry::Camera{std::move(*action)}};
        auto b = ui::button(ui::text(entry.label()).size(12).line_height(1.3f));
        b.width(Length::fill())
            .height(Length::fixed(kMenuItem))
            .padding(ui::Padding(6, 10))
            .style(ui::ButtonStyleFn(button_style::menu_item));
        // An entry that maps to no message stays visible but gets no press handler.
        if (auto m = menu_entry_message(entry)) b.on_press(Message{Message::Timeline{std::move(*m)}});
        items.push_back(b);
    }
    const float height = kMenuFrame + kMenuItem * static_cast<float>(items.size());
    // Inside the picture: left of the pointer near the right edge, upwards near the bottom.
    const float left = std::fmax(std::fmin(menu.x, menu.width - (kMenuWidth + 8)), 0.0f);
    // With four rows the menu is 10 + 4 * 28 = 122 high. In a picture 400 high, a press at y = 350
    // would end at 472, beyond 392, so the menu opens upwards at 350 - 122 = 228. If that would be
    // above the picture, it is held at 8 and may then cover the pointer.
    const float top = menu.y + height <= menu.height - 8 ? menu.y : std::fmax(menu.y - height, 8.0f);
    auto list = ui::column(std::move(items));
    list.width(Length::fill());
    auto card = ui::container(list);
    card.id("preview.picture_menu");
    card.padding(ui::Padding(kMenuFrame / 2, 0))
        .width(Length::fixed(kMenuWidth))
        .height(Length::fixed(height))
        .style(button_style::popup_menu());
    // Spacers of the computed size push the card to its place, as the column and row have no
    // absolute positions.
    auto placed = ui::column(
        {ui::space(Length::fill(), Length::fixed(top)), ui::row({ui::space(Length::fixed(left), Length::shrink()), card})});
    placed.width(Length::fill()).height(Length::fill());
    // Any left or right press beside the card closes the menu. It uses the timeline's close
    // message, just as the entries travel as timeline messages.
    auto backdrop = ui::mouse_area(ui::space(Length::fill(), Length::fill()));
    backdrop.width(Length::fill()).height(Length::fill());
    backdrop.on_press(Message{Message::Timeline{TimelineMessage::CloseContextMenu{}}});
    backdrop.on_right_press(Message{Message::Timeline{TimelineMessage::CloseContextMenu{}}});
    auto layer = ui::stack({backdrop, placed});
    layer.width(Length::fill()).height(Length::fill());
    return layer;
}

}  // namespace

std::optional<std::string> current_shot_name(const AppState& state) {
    const auto* clip = active_360(state);
    if (!clip) return std::nullopt;
    const double t = clip_time(state, *clip);
    // Both ends count as inside, and the first match in list order wins: with shots at 0 to 2 and
    // 2 to 5, time 2 names the first. Shot times are compared in source time, hence the conversion
    // above.
    for (const auto& shot : clip->reframe->shots)
        if (shot.start() <= t && t <= shot.end()) return shot.name;
    return std::nullopt;
}

std::string reframe_hint_text(const AppState& state) {
    const auto* clip = active_360(state);
    // The take is tested before playback, since steering can happen while the clip plays and the
    // way to finish or cancel it matters more then.
    if (clip && live_aim(state, *clip)) return "Steering \xC2\xB7 Let go to make it a Shot \xC2\xB7 Esc cancels";
    if (state.is_playing()) return "Drag to steer the camera as it plays \xC2\xB7 Scroll to zoom";
    return "Drag to aim \xC2\xB7 Space, then drag to steer live \xC2\xB7 Scroll to zoom \xC2\xB7 Right-click for more";
}

std::string looking_label(const AppState& state) {
    const auto* clip = active_360(state);
    if (!clip) return {};
    // The label takes the first answer that applies: the live steering direction, then the name of
    // the shot at the playhead, then a direction worked out from the view.
    if (live_aim(state, *clip)) return inspector::look_direction_label(state.camera.steer_take->follower.current);
    if (auto shot = current_shot_name(state)) return *shot;
    // The view the picture shows: a previewed Move's while it loops, else the camera's at the playhead.
    const double t = clip_time(state, *clip);
    const auto view = ::corvanta::app::reframe::preview_view(state, t);
    return inspector::look_direction_label(view.value_or(clip->reframe->base));
}

std::vector<ui::Element> reframe_layers(const AppState& state) {
    std::vector<ui::Element> layers;
    const auto* clip = active_360(state);
    if (!clip || !state.playback.player) return layers;
    // A recording whose camera data could not be read takes no camera edits: nothing to offer.
    const auto& recording = clip->reframe->original;
    // Both lookups are needed: a recording with no rig that is not marked as failed still gets its
    // controls, and a loaded rig outweighs an earlier failure.
    if (!state.camera.rigs.count(recording) && state.camera.failed_recordings.count(recording)) return layers;
    // Order is depth here: the canvas goes in first so that buttons, label and menu lie above it
    // and get their presses before it does.
    if (auto canvas = reframe_layer(state)) layers.push_back(std::move(*canvas));
    layers.push_back(state.camera.steer_mode ? controls(state, *clip) : reframe_button(state));
    if (auto label = preview_label(state, *clip)) layers.push_back(std::move(*label));
    if (auto menu = picture_menu(state)) layers.push_back(std::move(*menu));
    return layers;
}

std::optional<std::pair<std::string, std::string>> move_chip_lines(const AppState& state) {
    const auto& drag = state.camera.move_drag;
    // A drag that has been started but is not yet moving as one shows no chip.
    if (!drag || !drag->dragging) return std::nullopt;
    std::string name;
    if (drag->move.source == camera_moves::MoveKey::Source::Saved) {
        const auto& saved = state.preferences.my_shots;
        // For a saved Move the number is an index into a list that can change, so it is checked
        // and a missing entry gives no chip. For a built-in Move the same field is an enum value.
        if (drag->move.number >= saved.size()) return std::nullopt;
        name = saved[drag->move.number].name;
    } else {
        name = std::string(timeline::named_move_label(static_cast<timeline::NamedMove>(drag->move.number)));
    }
    const auto& placement = drag->placement;
    std::string hint;
    // No placement means the pointer is over no drop target, so the hint says where to go.
    // Otherwise the line gives the reason in the notice, the shot that would be replaced, or the
    // time where the Move would land.
    if (!placement) {
        hint = "Drop on the Camera lane or the picture";
    } else if (const auto* notice = std::get_if<PlacementNotice>(&*placement)) {
        hint = notice->text;
    } else if (const auto* single = std::get_if<SingleClipPlacement>(&*placement)) {
        hint = single->replaced ? "Replaces \xE2\x80\x9C" + single->replaced->name + "\xE2\x80\x9D"
                                : "Starts at " + text_format::format_timecode_centiseconds(single->t0);
    } else if (const auto* across = std::get_if<AcrossCutPlacement>(&*placement)) {
        // Only the first replaced shot is named, even when the Move would replace more than one
        // across the cut.
        hint = !across->replaced.empty() ? "Replaces \xE2\x80\x9C" + across->replaced.front().name + "\xE2\x80\x9D"
                                         : "Across the cut at " + text_format::format_timecode_centiseconds(across->cut);
    }
    return std::pair{std::move(name), std::move(hint)};
}

std::optional<ui::Element> move_drag_chip(const AppState& state) {
    auto lines = move_chip_lines(state);
    // Having lines implies that move_drag is set, so only the last pointer position still needs a
    // check before it is read.
    if (!lines || !state.camera.move_drag->last) return std::nullopt;
    const auto [x, y] = *state.camera.move_drag->last;
    auto col = ui::column({look::label(lines->first, 12, look::kBright), look::label(lines->second, 10, look::kSecondary)});
    col.spacing(2);
    auto chip = ui::container(col);
    chip.id("move_drag.chip");
    chip.padding(ui::Padding(4, 8))
        .style(
            ui::ContainerStyle{ui::Color{0.18f, 0.18f, 0.20f, 1}, std::nullopt, ui::Border{look::kAccent, 1, ui::Radius(6)}, {}});
    // The chip is placed by padding, 14 pixels right of and below the pointer: at (100, 50) its
    // corner lies at (114, 64), which keeps the drop point visible.
    auto placed = ui::container(chip);
    // The pointer goes through to what lies under it: the picture must still hear the drag.
    placed.padding(ui::Padding(y + 14, 0, 0, x + 14)).width(Length::fill()).height(Length::fill()).pointer_through();
    return placed;
}

}  // namespace corvanta::app::views::video
