#include "app/views/sidebars/right_sidebar.h"

#include <algorithm>
#include <variant>

#include "app/animation_library/catalogue.h"
#include "app/message/message.h"
#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/views/dialogs/dialogs.h"
#include "app/views/inspector/all_overlays.h"
#include "app/views/inspector/overlay_panel.h"
#include "app/views/inspector/selection_views.h"
#include "app/views/inspector/telemetry_clip_inspector.h"
#include "app/views/inspector/video_clip_inspector.h"
#include "app/views/kit/swatches.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/sidebar_icons.h"
#include "app/views/look/sidebar_texts.h"
#include "app/views/sidebars/choice_button.h"
#include "app/views/sidebars/left_sidebar.h"

namespace corvanta::app::views {

namespace bs = button_style;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using telemetry::ProjectTelemetryTrackSource;
using telemetry::TelemetryTrackEntry;
using ui::Length;

namespace {

Message toggle_message() { return Message{Message::Sidebar{SidebarMessage{SidebarMessage::ToggleRightSidebar{}}}}; }

ui::Element ghost_icon_button(std::string_view svg, float size) {
    auto b = ui::button(svg_icon(svg, size, bs::TEXT_DISABLED));
    b.padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(bs::icon)).on_press(toggle_message());
    return b;
}

const OverlayElement* find_element(const Document& document, const ElementId& id) {
    const auto& elements = document.overlay.layout.elements;
    const auto it = std::find_if(elements.begin(), elements.end(), [&](const OverlayElement& e) { return e.id == id; });
    return it == elements.end() ? nullptr : &*it;
}

bool shows_speed(OverlayType kind) {
    return kind == OverlayType::SpeedGauge || kind == OverlayType::SpeedGraph || kind == OverlayType::SpeedTrail;
}

ui::Element caption(std::string_view text) {
    return ui::text(std::string(text)).size(10).line_height(1.3f).color(bs::TEXT_DISABLED);
}

ui::Element speed_source_block(const Document& document, std::vector<SpeedSourceOption> options) {
    std::optional<SpeedSourceOption> selected;
    if (const auto& id = document.track_manager.speed_source_track_id)
        for (const auto& o : options)
            if (o.track_id == *id) selected = o;
    auto pick = ui::pick_list_of(
        options, selected, [](const SpeedSourceOption& o) { return o.label; },
        [](const SpeedSourceOption& o) {
            return Message{Message::Track{TrackMessage{TrackMessage::ChangeSpeedSource{o.track_id}}}};
        });
    pick.id("speed-source").width(Length::fill()).size(12).padding(ui::Padding(4, 8)).style(ui::PickListStyleFn(bs::pick_list));
    auto col = ui::column({caption("SPEED FROM"), ui::space(Length::shrink(), Length::fixed(4)), pick});
    col.width(Length::fill());
    return col;
}

ui::Element athlete_block(const ElementId& id, const OverlayElement* element,
                          const std::vector<const TelemetryTrackEntry*>& athletes) {
    const auto bound = element ? element->style.telemetry_track_id : std::nullopt;
    std::vector<ui::Element> rows{
        caption("ATHLETE"), ui::space(Length::shrink(), Length::fixed(4)),
        choice_button("Main athlete", !bound, Message{StyleMessage::ChangeOverlayRider{id, std::nullopt}})};
    for (const auto* a : athletes)
        rows.push_back(
            choice_button(side_panel_name(a->name), bound == a->id, Message{StyleMessage::ChangeOverlayRider{id, a->id}}));
    auto col = ui::column(std::move(rows));
    col.spacing(4).width(Length::fill());
    return col;
}

ui::Element with_block_above(ui::Element block, ui::Element below) {
    auto col = ui::column({std::move(block), ui::space(Length::shrink(), Length::fixed(16)), std::move(below)});
    col.width(Length::fill());
    return col;
}

ui::Element overlay_block(const AppState& state, const ElementId& id) {
    const OverlayElement* element = find_element(state.document, id);
    ui::Element content = inspector::overlay_inspector(state, id);
    if (element && shows_speed(element->overlay_type)) {
        auto options = speed_source_options(state.document.track_manager);
        if (options.size() >= 2)
            content = with_block_above(speed_source_block(state.document, std::move(options)), std::move(content));
    }
    if (state.preferences.labs.multi_track_telemetry) {
        const auto athletes = athlete_tracks(state.document.track_manager);
        if (athletes.size() >= 2) content = with_block_above(athlete_block(id, element, athletes), std::move(content));
    }
    return content;
}

// The names the animation clip inspector shows, from the catalogue the clips' ids point into.
const std::vector<inspector::LibraryAnimationName>& library_names() {
    static const std::vector<inspector::LibraryAnimationName> names = [] {
        std::vector<inspector::LibraryAnimationName> out;
        for (const auto& e : animation_library::catalogue()) out.push_back({e.id, e.name});
        return out;
    }();
    return names;
}

ui::Element selection_content(const AppState& state) {
    switch (inspector_choice(state.editor)) {
        case InspectorChoice::AnimationClip:
            return inspector::animation_clip_inspector(state.document, state.editor.selected_animation_clip->second,
                                                       library_names());
        case InspectorChoice::MultipleClips: return inspector::multi_selection_view(state, state.editor.selected_clips);
        case InspectorChoice::VideoClip: return inspector::video_clip_inspector(state, state.editor.selected_clip->id);
        case InspectorChoice::TelemetryClip: return inspector::telemetry_clip_inspector(state);
        case InspectorChoice::Overlay: return overlay_block(state, *state.editor.selected_overlay);
        case InspectorChoice::Presets: return preset_panel(state.editor);
        case InspectorChoice::AllOverlays: return inspector::all_overlays_view(state);
        case InspectorChoice::NoSelection: break;
    }
    return inspector::no_selection_view();
}

// What the inspector shows: another subject is another scroll, so a newly chosen panel opens at
// its top instead of at the last one's offset, where the next click lands on a stranger control.
std::string inspector_subject(const EditorViewState& editor, InspectorChoice choice) {
    std::string key = "inspector.scroll." + std::to_string(static_cast<int>(choice));
    const auto& e = editor;
    switch (choice) {
        case InspectorChoice::AnimationClip:
            key +=
                "." + std::to_string(e.selected_animation_clip->first) + "." + std::to_string(e.selected_animation_clip->second);
            break;
        case InspectorChoice::VideoClip: key += "." + std::to_string(e.selected_clip->id); break;
        case InspectorChoice::Overlay: key += "." + e.selected_overlay->to_string(); break;
        default: break;
    }
    return key;
}

}  // namespace

InspectorChoice inspector_choice(const EditorViewState& editor) {
    if (editor.selected_animation_clip) return InspectorChoice::AnimationClip;
    if (editor.selected_clips.size() >= 2) return InspectorChoice::MultipleClips;
    if (editor.selected_clip)
        return editor.selected_clip->kind == SelectedClip::Kind::Video ? InspectorChoice::VideoClip
                                                                       : InspectorChoice::TelemetryClip;
    if (editor.selected_overlay) return InspectorChoice::Overlay;
    if (editor.preset_follow_up) return InspectorChoice::Presets;
    if (editor.left_panel == static_cast<std::uint8_t>(RailTab::Overlays)) return InspectorChoice::AllOverlays;
    return InspectorChoice::NoSelection;
}

std::vector<SpeedSourceOption> speed_source_options(const telemetry::TrackManager& tracks) {
    std::vector<SpeedSourceOption> out;
    for (const TelemetryTrackEntry* e : tracks.speed_source_candidates())
        out.push_back(
            {(e->track.has_speed_sensor ? "Wheel sensor \xC2\xB7 " : "GPS \xC2\xB7 ") + side_panel_name(e->name), e->id});
    return out;
}

std::vector<const TelemetryTrackEntry*> athlete_tracks(const telemetry::TrackManager& tracks) {
    std::vector<const TelemetryTrackEntry*> out;
    for (const auto& e : tracks.entries)
        if (std::holds_alternative<ProjectTelemetryTrackSource::File>(e.source.kind) ||
            std::holds_alternative<ProjectTelemetryTrackSource::Strava>(e.source.kind))
            out.push_back(&e);
    return out;
}

ui::Element right_sidebar(const AppState& state) {
    if (state.editor.right_sidebar_collapsed) {
        auto col = ui::column({ghost_icon_button(sidebar_icons::chevron_left(), 12),
                               ui::space(Length::shrink(), Length::fixed(8)), ghost_icon_button(sidebar_icons::info(), 16)});
        col.padding(ui::Padding(4)).align_x(ui::Align::Center).width(Length::fill());
        auto strip = ui::container(col);
        strip.width(kCollapsedSidebarWidth).height(Length::fill()).style(bs::sidebar_panel());
        return strip;
    }
    return inspector_column(selection_content(state), inspector_subject(state.editor, inspector_choice(state.editor)),
                            state.editor.right_sidebar_width);
}

ui::Element inspector_column(ui::Element content, std::string scroll_id, float width) {
    auto title = ui::row({ui::text("INSPECTOR").size(12).line_height(1.3f).color(bs::TEXT), ui::horizontal_space(),
                          ghost_icon_button(icons::chevron_right(), 12)});
    title.padding(ui::Padding(4, 0)).align_y(ui::Align::Center).width(Length::fill());

    auto body = ui::container(std::move(content));
    body.width(Length::fill()).padding(ui::Padding(0, 20, 0, 8));
    auto scroll = ui::scrollable(body);
    scroll.id(std::move(scroll_id)).width(Length::fill()).height(Length::fill());
    ui::ScrollbarStyle bar;
    bar.width = 10, bar.margin = 4, bar.scroller = bs::BORDER;
    scroll.style(bar);

    auto col = ui::column({title, ui::space(Length::shrink(), Length::fixed(8)), scroll});
    col.padding(ui::Padding(12)).width(Length::fill()).height(Length::fill());
    auto frame = ui::container(col);
    frame.width(width).height(Length::fill()).style(bs::sidebar_panel());
    return frame;
}

}  // namespace corvanta::app::views
