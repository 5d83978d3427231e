// The export dialog's left column: the overlay thumbnail and the time range.
#include <cmath>
#include <fmt/format.h>

#include "app/export_state/export_options.h"
#include "app/segments/segment_tracking.h"
#include "app/state/export_range.h"
#include "app/state/export_session_state.h"
#include "app/state/layout_access.h"
#include "app/state/playback_session.h"
#include "app/views/editor_views.h"
#include "app/views/export/export_style.h"
#include "app/views/export/export_views.h"
#include "compositor/gpu_effects/angular_side_gauge_pipeline.h"
#include "core/numeric.h"
#include "timeline/timeline.h"
#include "video/mpv/primitive.h"

namespace corvanta::app::views::export_ {

using ui::Element;
using ui::Length;

namespace {

Element preview_part(const AppState& s, const ExportDialogState& d) {
    if (!s.export_session.preview_canvas) return gap_v(0);
    // The file's frame: at the original aspect the shape of the first clip it writes (or the
    // overlay pass's own), whichever clip is under the playhead.
    const auto [fw, fh] = exported_frame_size(s, d);
    const std::optional<float> frame_aspect =
        fw > 0 && fh > 0 ? std::optional<float>(float(fw) / float(fh)) : s.export_session.preview_canvas->video_aspect;
    const BoxSize box = preview_box_size(frame_aspect, canvas_aspect_ratio(s.document));
    auto frame = ui::container(ui::space(Length::fill(), Length::fill()));
    frame.width(box.width).height(box.height).background(ui::Color{0, 0, 0, 1}).border({palette::card_border, 1, ui::Radius(4)});
    frame.id("export_preview_box");
    // What the export draws, in its order: the video picture, the 2-D overlays and the GPU looks
    // between them. The overlay forms have no picture under their overlays. The picture is placed
    // as the file holds it: fitted into the frame of the first clip the file writes, cropped to the
    // shape, stretched to the frame's rounded size.
    const auto& canvas = *s.export_session.preview_canvas;
    std::vector<Element> stacked{frame};
    if (s.playback.player && !is_overlay_only(d.format)) {
        const auto framed = handlers::export_::dialog::exported_picture(s, d).picture;
        const corvanta::video::mpv::PictureWindow window{framed.x, framed.y, framed.w, framed.h};
        auto picture = ui::container(video::video_surface(s, &window));
        picture.width(Length::fill()).height(Length::fill()).id("export_preview.video");
        stacked.push_back(picture);
    }
    for (auto& layer : video::overlay_look_layers(canvas, canvas.layout.elements.size(),
                                                  compositor::gpu_effects::kExportDialogSlot, "export_preview"))
        stacked.push_back(std::move(layer));
    auto layers = ui::stack(std::move(stacked));
    layers.width(box.width).height(box.height);
    Element placed = layers;
    if (box.width < 280) {
        auto centred = ui::container(layers);
        centred.width(280).align_x(ui::Align::Center);
        placed = centred;
    }
    std::vector<Element> items{caption("PREVIEW"), gap_v(4), placed};
    if (segment_tracking::segment_cards_left_out(s)) {
        items.push_back(gap_v(4));
        items.push_back(
            label("Segment cards are left out while Strava is not connected, as in the preview.", 10, palette::warning)
                .wrap(true)
                .width(Length::fill())
                .id("export_segments_left_out"));
    }
    return ui::column(std::move(items));
}

Element segment(const char* text, bool selected) {
    auto b = ui::button(label(text, 12, palette::muted).align_x(ui::Align::Center));
    b.width(Length::fill()).padding(ui::Padding(5, 8));
    if (selected) {
        b.style(ui::ButtonStyleFn(segment_selected));
    } else {
        b.style(ui::ButtonStyleFn(segment_unselected)).on_press(export_message(ExportMessage::ToggleUseTrimPoints{}));
    }
    return b;
}

// Start, end and duration read by one rule, the header's one-decimal reading rounded to the second:
// a range of 0 to 59.9 s reads 0:00 to 1:00 and lasts 1:00, 9.97 s reads 0:10.
Element readout(const char* name, double seconds) {
    const auto whole = static_cast<double>(corvanta::timeline::shown_whole_seconds(seconds));
    auto r =
        ui::row({label(name, 12, palette::muted), ui::horizontal_space(), label(range_time_text(whole), 12, palette::primary)});
    r.width(Length::fill());
    return r;
}

}  // namespace

std::string range_time_text(double seconds) {
    const auto s = saturating_cast<std::uint64_t>(std::fmax(0.0, seconds));
    if (s < 3600) return fmt::format("{}:{:02}", s / 60, s % 60);
    return fmt::format("{}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
}

BoxSize preview_box_size(std::optional<float> video_aspect, corvanta::export_::ExportAspectRatio choice) {
    using A = corvanta::export_::ExportAspectRatio;
    float a = video_aspect.value_or(16.0f / 9.0f);
    switch (choice) {
        case A::Landscape16x9: a = 16.0f / 9.0f; break;
        case A::Portrait9x16: a = 0.5625f; break;
        case A::Square1x1: a = 1.0f; break;
        case A::Portrait4x5: a = 0.8f; break;
        case A::Original: break;
    }
    const float h = 280.0f / a;
    if (h <= 220.0f) return {280.0f, h};
    return {a * 220.0f, 220.0f};
}

Element preview_and_time_range(const AppState& s, const ExportDialogState& d) {
    const auto range = handlers::export_::dialog::export_time_range(s, d.use_trim_points, d.format);
    auto segments = ui::row({segment("Whole timeline", !d.use_trim_points), segment("Selected range", d.use_trim_points)});
    segments.spacing(4).width(Length::fill());
    auto readouts = ui::column({readout("Start:", range.start), readout("End:", range.end), readout("Duration:", range.covered)});
    readouts.spacing(4).padding(ui::Padding(0, 8)).width(Length::fill());
    std::vector<Element> items = {preview_part(s, d), gap_v(16), caption("TIME RANGE"), gap_v(4), segments, gap_v(4), readouts};
    if (d.use_trim_points) {
        items.push_back(gap_v(4));
        items.push_back(label("Press I/O on the timeline or drag the range handles", 10, palette::muted));
    }
    auto c = ui::column(std::move(items));
    c.width(280);
    return c;
}

}  // namespace corvanta::app::views::export_
