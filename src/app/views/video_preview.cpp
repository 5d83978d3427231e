// The preview area: the video picture with the overlay layers above it.
#include <fmt/format.h>
#include <memory>
#include <type_traits>
#include <variant>

#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/preview_360.h"
#include "app/views/editor_views.h"
#include "app/views/inspector/clip_controls.h"
#include "app/views/look/look.h"
#include "app/views/look/spacing.h"
#include "app/views/reframe_controls.h"
#include "app/views/reframe_layer.h"
#include "app/views/video/gpu_layers.h"
#include "compositor/canvas/render_plan.h"
#include "ui/overlay_canvas/canvas_layer_programs.h"
#include "video/mpv/primitive.h"

namespace corvanta::app::views::video {

namespace {

using look::Icon;

// Stretches a container over the available space around the child. Alignment or centring set on
// the result then moves the child within that space, as mute_corner does.
ui::Element filled(ui::Element child) {
    auto c = ui::container(std::move(child));
    c.width(ui::Length::fill()).height(ui::Length::fill());
    return c;
}

ui::Element empty_state() {
    auto col =
        ui::column({look::icon(Icon::FilmStrip, 64, look::kMuted), vgap(16), look::label("Video Preview", 16, look::kSecondary),
                    look::label("Drop a video file or click Open Video", 13, look::kMuted)});
    col.align_x(ui::Align::Center);
    auto c = filled(col);
    c.center().background({0, 0, 0, 1});
    return c;
}

ui::Element mute_corner(const PlaybackSession& playback) {
    auto b = ui::button(playback.audio_muted ? look::icon(Icon::SpeakerMuted, 18, look::kMuted)
                                             : look::icon(Icon::Speaker, 18, {1, 1, 1, 0.7f}));
    b.style(ui::ButtonStyleFn(look::ghost_button)).on_press(Message{Message::Audio{AudioMessage::ToggleAudioMute{}}});
    b.id("preview.mute");
    // Two containers are needed: the inner one keeps the button 8 away from the edges, the outer
    // one fills the picture and pushes it into the bottom right corner.
    auto inner = ui::container(b);
    inner.padding(8);
    auto corner = filled(inner);
    corner.align_x(ui::Align::End).align_y(ui::Align::End);
    return corner;
}

// The canvas layer's messages as the application's.
Message canvas_message(const compositor::overlay::CanvasMessageValue& value) {
    namespace m = compositor::overlay::canvas_messages;
    using C = CanvasMessage;
    // The final else takes whatever type is left, which today is the clip resize. A new message
    // type needs its own branch above it: without one it fails to compile, or turns into a resize
    // if it happens to have clip_id and size. The end of an interaction is reported as
    // SliderReleased, the same message a slider would send.
    const CanvasMessage out = std::visit(
        [](const auto& v) -> CanvasMessage {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, m::MoveOverlay>)
                return C::MoveOverlay{v.id, v.x, v.y};
            else if constexpr (std::is_same_v<T, m::ResizeOverlay>)
                return C::ResizeOverlay{v.id, v.width, v.height};
            else if constexpr (std::is_same_v<T, m::SelectOverlay>)
                return C::SelectOverlay{v.id};
            else if constexpr (std::is_same_v<T, m::InteractionEnded>)
                return C::SliderReleased{};
            else if constexpr (std::is_same_v<T, m::SelectAnimationClip>)
                return C::SelectAnimationClip{v.clip_id};
            else if constexpr (std::is_same_v<T, m::MoveAnimationClip>)
                return C::MoveAnimationClip{v.clip_id, v.x, v.y};
            else
                return C::ResizeAnimationClip{v.clip_id, v.size};
        },
        value);
    return Message::Canvas{out};
}

}  // namespace

ui::Element video_surface(const AppState& state, const corvanta::video::mpv::PictureWindow* window) {
    // Has to come first, since the picture below reads the player's width and height when there is
    // no decoded frame.
    if (!state.playback.player) {
        auto c = filled(look::label("Loading video...", 0, look::kMuted));
        c.center();
        return c;
    }
    // A 360 recording is shown stitched or not at all: its two raw lenses are no picture to edit.
    if (const auto* clip = state.document.active_clip ? state.find_clip(*state.document.active_clip) : nullptr;
        clip && clip->reframe && !state.camera.rigs.count(clip->reframe->original)) {
        // No rig is known for the recording at this point. Either reading it failed, or it is
        // still on its way, and the text tells the two apart.
        const bool failed = state.camera.failed_recordings.count(clip->reframe->original) > 0;
        auto c = filled(look::label(failed ? "Couldn't read the 360 data in this recording" : "Preparing 360\xC2\xB0\xE2\x80\xA6",
                                    0, look::kSecondary));
        c.center().id("preview.360_state");
        return c;
    }
    const auto& frame = state.playback.current_video_frame;
    // A 360 recording's frame holds both lenses; the primitive stitches the current view from them.
    using corvanta::video::mpv::VideoPrimitive;
    // With pixels at hand the primitive gets the buffer, its own size and position, and the stitch
    // for the 360 view. Without them, also when a frame exists but has no buffer, it gets a null
    // buffer, the player's size and no stitch.
    auto picture =
        frame && frame->bgra
            ? std::make_shared<VideoPrimitive>(frame->bgra, frame->width, frame->height, frame->position,
                                               ::corvanta::app::reframe::preview_stitch(state, frame->width, frame->height))
            : std::make_shared<VideoPrimitive>(nullptr, state.playback.player->width(), state.playback.player->height());
    // Callers that pass no window, such as video_preview, leave the primitive's placement as it
    // was built.
    if (window) picture->place_in(*window);
    auto view = ui::primitive(std::move(picture));
    view.width(ui::Length::fill()).height(ui::Length::fill());
    auto c = filled(view);
    c.background({0, 0, 0, 1});
    return c;
}

// Turns the plan into layers in plan order, which is also the drawing order: a later step covers
// an earlier one. 2-D runs and GPU looks can alternate, so an element between two GPU looks stays
// between them.
std::vector<ui::Element> overlay_look_layers(const compositor::overlay::OverlayCanvas& canvas, std::size_t element_count,
                                             std::uint8_t slot, std::string_view id_prefix) {
    namespace overlay = compositor::overlay;
    std::vector<ui::Element> layers;
    const auto plan = overlay::render_plan::build_render_plan(canvas, compositor::segment_overlay::ThemeType{}, element_count);
    // Counts canvas runs only, not plan steps. A plan of canvas, GPU, canvas gives "preview.run.0"
    // and "preview.run.1", whatever the GPU step yields.
    std::size_t run = 0;
    for (const auto& step : plan) {
        if (step.variant != overlay::RenderPlanStep::Variant::Canvas) {
            // Tested before the general GPU case because this kind may add no layer, one or
            // several, while gpu_step_layer returns at most one and has no branch for it.
            if (step.gpu_kind == overlay::render_plan::kPixelSegmentPanel) {
                for (auto& panel : segment_panel_layers(canvas, step.element, slot)) layers.push_back(std::move(panel));
            } else if (auto gpu = gpu_step_layer(canvas, step.gpu_kind, step.element, slot)) {
                layers.push_back(std::move(*gpu));
            }
            continue;
        }
        auto layer = ui::canvas(std::make_shared<ui::overlay_canvas::CanvasRunLayer>(canvas, step.start, step.end));
        layer.width(ui::Length::fill()).height(ui::Length::fill()).id(fmt::format("{}.run.{}", id_prefix, run++));
        layers.push_back(layer);
    }
    // Comes after the plan's layers and belongs to the slot, not to a single step, so it is added
    // at most once per view.
    if (auto prune = gauge_prune_layer(canvas, slot)) layers.push_back(std::move(*prune));
    return layers;
}

std::vector<ui::Element> preview_layers(const AppState& state) {
    namespace overlay = compositor::overlay;
    const auto& canvas = state.overlay_canvas;
    // instance_id compares the slot with fx::kEditorSlot, so this value has to match that constant
    // for the editor to keep the elements' own ids.
    constexpr std::uint8_t kEditorSlot = 0;
    std::vector<ui::Element> layers =
        overlay_look_layers(canvas, state.document.overlay.layout.elements.size(), kEditorSlot, "preview");
    // Zero means no output aspect is chosen, and so no mask. Otherwise the mask follows the looks
    // and covers the parts of them outside the export's picture, but stays under the interaction
    // layer.
    if (state.document.overlay.aspect_ratio != 0) {
        auto mask = ui::canvas(std::make_shared<ui::overlay_canvas::AspectMaskLayer>(canvas));
        mask.width(ui::Length::fill()).height(ui::Length::fill()).id("preview.aspect_mask");
        layers.push_back(mask);
    }
    // The interaction layer is always on top. Outside the edit modes it takes no input and only
    // draws the animation clips on screen, as the export draws them.
    const bool editing = state.editor.layout_editing || state.editor.animation_editing;
    // Added in both modes; editing changes only its id.
    auto interaction = ui::canvas(std::make_shared<ui::overlay_canvas::InteractionLayer>(canvas));
    interaction.width(ui::Length::fill()).height(ui::Length::fill()).id(editing ? "preview.interaction" : "preview.animations");
    // The layer speaks in the canvas's own messages; the mapping runs each through canvas_message,
    // so the application sees only its own type.
    layers.push_back(ui::map<overlay::CanvasMessageValue>(std::move(interaction), canvas_message));
    return layers;
}

ui::Element video_preview(const AppState& state) {
    // Telemetry alone is enough to show the overlays. Without a player they are drawn over plain
    // black, and the empty state appears only when both are missing.
    const bool telemetry = !state.document.track_manager.entries.empty() || state.document.telemetry_track;
    std::vector<ui::Element> layers;
    if (!state.playback.player && !telemetry) {
        layers.push_back(empty_state());
    } else {
        if (state.playback.player)
            layers.push_back(video_surface(state));
        else {
            auto black = filled(ui::space(ui::Length::fill(), ui::Length::fill()));
            black.background({0, 0, 0, 1});
            layers.push_back(black);
        }
        // The overlay layers go straight above the picture, so the reframe layers and the mute
        // button added next can cover them.
        for (auto& l : preview_layers(state)) layers.push_back(std::move(l));
        // The picture's pointer layer goes under the mute button, which stays within reach; the
        // reframing controls go above both.
        auto reframe = reframe_layers(state);
        // Only the first reframe layer goes below the mute button. With three layers the order is
        // first, mute, second, third. An empty list fails both tests on `rest` and adds nothing,
        // and since elements are moved out, the iterator must not go back.
        auto rest = reframe.begin();
        if (rest != reframe.end()) layers.push_back(std::move(*rest++));
        if (state.playback.player) layers.push_back(mute_corner(state.playback));
        for (; rest != reframe.end(); ++rest) layers.push_back(std::move(*rest));
    }
    auto stack = ui::stack(std::move(layers));
    stack.width(ui::Length::fill()).height(ui::Length::fill());
    auto frame = filled(stack);
    // The padding of 1 keeps the stacked layers off the hairline border, which they would
    // otherwise cover.
    frame.padding(1).background({0.05f, 0.05f, 0.06f, 1}).border({look::kHairline, 1, 0}).id("preview");
    // A Move dragged from the Moves tab lands at the playhead while the pointer is over the picture,
    // controls on it included; leaving it for any other part of the window says so too. From the
    // press on: the move that starts the drag can already reach the picture.
    if (state.camera.move_drag) {
        using CM = CameraMessage;
        frame.on_enter(Message{Message::Camera{CM{CM::MoveDragOverPicture{true}}}})
            .on_exit(Message{Message::Camera{CM{CM::MoveDragOverPicture{false}}}});
    }
    return frame;
}

}  // namespace corvanta::app::views::video
