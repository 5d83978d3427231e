// The export dialog's settings card: header, the two columns and the footer.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "app/export_state/export_options.h"
#include "app/export_state/output_path.h"
#include "app/state/export_range.h"
#include "app/state/layout_access.h"
#include "app/state/playback_session.h"
#include "app/views/export/export_style.h"
#include "app/views/export/export_views.h"
#include "app/views/look/button_style.h"
#include "compositor/widgets/speed_format.h"
#include "core/numeric.h"
#include "export/service/export_thread/output_container.h"
#include "export/service/export_thread/overlay_only.h"
#include "export/size_estimate.h"
#include "text_format/time_text.h"

namespace corvanta::app::views::export_ {

using ui::Element;
using ui::Length;
using handlers::export_::dialog::export_time_range;
using handlers::export_::dialog::range_mixes_360_and_regular;

namespace {

// A clip counts as 360° once it carries a reframe. The whole timeline is searched, not just the
// export range, and an empty timeline gives false.
bool any_360(const Document& document) {
    return std::any_of(document.timeline.clips.begin(), document.timeline.clips.end(),
                       [](const auto& c) { return c.reframe.has_value(); });
}
// Like any_360, this looks at clips outside the export range too; one HDR clip anywhere is enough
// to offer the Preserve HDR row.
bool any_hdr(const Document& document) {
    return std::any_of(document.timeline.clips.begin(), document.timeline.clips.end(), [](const auto& c) { return c.is_hdr; });
}

// Stacks the items at full width, so rows inside that use horizontal_space or a filling slider
// have the whole settings column to spread over.
Element column_of(std::vector<Element> items) {
    auto c = ui::column(std::move(items));
    c.width(Length::fill());
    return c;
}

// The common pick list of the dialog. `make` turns the picked value into an ExportMessage and
// export_message wraps it for the app, so a pick only sends a message; the list shows the new
// value once the state passed in as `selected` has it.
template <class T, class Label, class Make>
Element styled_pick_list(const std::vector<T>& options, T selected, Label lbl, Make make, std::string id,
                         ui::Padding padding = ui::Padding(8, 16)) {
    auto p = ui::pick_list_of<T>(
        options, std::optional<T>(selected), [&](const T& v) { return std::string(lbl(v)); },
        [make](const T& v) { return export_message(make(v)); });
    p.style(ui::PickListStyleFn(pick_list_style)).padding(padding).width(Length::fill()).size(12).id(std::move(id));
    return p;
}

// The whole row is the button, so a press on the text toggles as well as one on the box. The row
// keeps no state: `on` only picks the icon and its colour, and the message has to bring about the
// change.
Element checkbox_row(Element text, bool on, ExportMessage m, std::string id) {
    auto content = ui::row(
        {icon(on ? Icon::CheckboxOn : Icon::CheckboxOff, 18, on ? palette::accent : palette::muted), gap_h(8), std::move(text)});
    content.align_y(ui::Align::Center);
    auto b = ui::button(content);
    b.style(ui::ButtonStyleFn(button_style::ghost))
        .padding(ui::Padding(4, 16))
        .on_press(export_message(std::move(m)))
        .id(std::move(id));
    return b;
}

// FORMAT: every format with clips on the timeline, only the overlay formats without them or where
// 360° and regular clips meet in the range (which it says).
Element format_section(const AppState& s, const ExportDialogState& d) {
    // Depends on the trim switch: the same timeline can be mixed as a whole and not mixed between
    // its In and Out points, which brings the video formats back.
    const bool mixed = range_mixes_360_and_regular(s, d.use_trim_points);
    std::vector<ExportFormat> options;
    for (ExportFormat f : kExportFormats)
        if ((!s.document.timeline.clips.empty() && !mixed) || is_overlay_only(f)) options.push_back(f);
    // d.format is handed over even when the options no longer hold it, for example a video format
    // after the range became mixed. Nothing here switches the format; the footer keeps Export
    // disabled until an overlay format is picked or the range changes.
    std::vector<Element> items{
        caption("FORMAT"), gap_v(4),
        styled_pick_list(
            options, d.format, format_label, [](ExportFormat f) { return ExportMessage::SetFormat{f}; }, "export_format")};
    if (mixed) {
        items.push_back(gap_v(4));
        // The note is in the error colour while a video format is still chosen, since that blocks
        // the export, and turns to plain secondary text once an overlay format is picked.
        items.push_back(
            label("360\u00b0 and regular clips can't be exported together as video yet: this range can be "
                  "exported as an overlay only. Export the clips separately for video.",
                  10, is_overlay_only(d.format) ? palette::secondary : palette::error));
    }
    return column_of(std::move(items));
}

// Shared by quality_section and resolution_section. Both give it the id "export_quality", which
// stays unique because export_settings builds just one of the two.
Element quality_pick_list(const ExportDialogState& d) {
    return styled_pick_list(
        std::vector<ExportQuality>(std::begin(kExportQualities), std::end(kExportQualities)), d.quality, quality_label,
        [](ExportQuality q) { return ExportMessage::SetQuality{q}; }, "export_quality");
}

Element quality_section(const Document& document, const ExportDialogState& d) {
    std::vector<Element> items = {caption("QUALITY"), gap_v(4), quality_pick_list(d)};
    // The hint appears for a 360° clip anywhere on the timeline, and only at the two settings
    // above 1080p that are named here. It is advice: the choice stays available.
    if (any_360(document) && (d.quality == ExportQuality::High1440p || d.quality == ExportQuality::Ultra4K)) {
        items.push_back(gap_v(4));
        items.push_back(label("360\u00b0 clips are sharpest at 1080p. Higher settings make bigger files, not sharper video.", 10,
                              palette::secondary));
    }
    // ProRes gets no file size slider. Its bit rate is worked out from the profile for the quality
    // tier, the frame and the frame rate, with no level in it.
    if (d.format != ExportFormat::MovProRes) {
        // Capped so that the slider, its label and its hint agree on one of the five steps; a
        // stored 7 would show as step 4 in all three.
        const auto level = std::min<int>(static_cast<int>(d.quality_level), 4);
        auto slider = ui::slider(0, 4, level);
        slider.step(1).height(16).width(Length::fill()).style(ui::SliderStyleFn(slider_style)).id("export_quality_level");
        slider.on_change([](double v) {
            // The slider reports a double, so it is rounded and then clamped before the cast: 2.6
            // becomes level 3, and no value outside 0 to 4 reaches the enum.
            const auto i = std::clamp(round_half_away_i32(v), 0, 4);
            return export_message(ExportMessage::SetQualityLevel{static_cast<ExportQualityLevel>(i)});
        });
        auto head =
            ui::row({label("File size", 10, palette::muted), ui::horizontal_space(),
                     label(std::string(quality_level_label(static_cast<ExportQualityLevel>(level))), 10, palette::secondary)});
        head.width(Length::fill());
        items.insert(items.end(),
                     {gap_v(8), head, gap_v(4), slider, gap_v(4),
                      label(std::string(quality_level_hint(static_cast<ExportQualityLevel>(level))), 10, palette::muted)});
    }
    return column_of(std::move(items));
}

// Takes the place of quality_section for the overlay formats. An overlay has no source picture to
// follow, so the frame rate is chosen here, while a video takes the rate of its first written
// clip.
Element resolution_section(const Document& document, const ExportDialogState& d) {
    std::vector<Element> items = {
        caption("RESOLUTION"),
        gap_v(4),
        quality_pick_list(d),
        gap_v(16),
        caption("FRAME RATE"),
        gap_v(4),
        styled_pick_list(
            std::vector<OverlayFps>(std::begin(kOverlayFpsChoices), std::end(kOverlayFpsChoices)), d.overlay_fps,
            overlay_fps_label, [](OverlayFps f) { return ExportMessage::SetOverlayFps{f}; }, "export_fps"),
        gap_v(4),
        label("Transparent background, no video layer", 10, palette::muted)};
    // Offered only when the layout has a comparison overlay, as there would be nothing to put in
    // the second file otherwise.
    if (has_comparison_overlay(export_layout_elements(document))) {
        auto text = ui::column({label("Export comparison overlays separately", 12, palette::primary),
                                label("Creates a second transparent file for independent editing.", 10, palette::muted)});
        items.push_back(gap_v(16));
        items.push_back(
            checkbox_row(text, d.separate_comparison, ExportMessage::ToggleSeparateComparisonExport{}, "export_comparison"));
    }
    return column_of(std::move(items));
}

// Shows the playing time of the finished file beside the picker: the seconds the range covers
// divided by the speed's factor. With a factor of 2, 60 covered seconds read as about 30.
Element speed_section(const AppState& s, const ExportDialogState& d) {
    const double covered = export_time_range(s, d.use_trim_points, d.format).covered;
    // These are indices, not factors: speed_label and speed_factor give them their meaning. Index
    // 0 is the one at which audio_section and estimated_size keep the sound.
    std::vector<std::uint8_t> speeds = {0, 1, 2, 3, 4};
    auto pick = styled_pick_list(
        speeds, std::min<std::uint8_t>(d.speed, 4), speed_label, [](std::uint8_t i) { return ExportMessage::SetExportSpeed{i}; },
        "export_speed");
    auto r = ui::row(
        {pick, gap_h(8),
         label("\u2248 " + compositor::drawing::format_rounded_duration(covered / speed_factor(d.speed)), 12, palette::muted)});
    r.align_y(ui::Align::Center).width(Length::fill());
    return column_of({caption("SPEED"), gap_v(4), r});
}

// The heading is always built and its press only flips the expanded flag. Folding the section
// hides the rows but leaves their settings as they are, and estimated_size reads them either way.
Element advanced_section(const Document& document, const ExportDialogState& d) {
    auto head = ui::row({label(d.advanced_options_expanded ? "\u25bc" : "\u25b6", 12, palette::muted), gap_h(4),
                         label("Advanced Options", 12, palette::secondary)});
    head.align_y(ui::Align::Center);
    auto header = ui::button(head);
    header.style(ui::ButtonStyleFn(button_style::ghost))
        .padding(ui::Padding(4, 0))
        .on_press(export_message(ExportMessage::ToggleAdvancedOptions{}));
    header.id("export_advanced");
    std::vector<Element> items = {header};
    if (d.advanced_options_expanded) {
        std::vector<Element> rows = {checkbox_row(label("Hardware acceleration", 12, palette::primary), d.hardware_acceleration,
                                                  ExportMessage::ToggleHardwareAcceleration{}, "export_hw")};
        // Without an HDR clip on the timeline there is no HDR to keep, so the row is left out.
        if (any_hdr(document)) {
            auto text = ui::column(
                {label("Preserve HDR", 12, palette::primary), label("Export as HEVC HLG/BT.2020", 10, palette::muted)});
            text.spacing(1);
            rows.push_back(checkbox_row(text, d.preserve_hdr, ExportMessage::TogglePreserveHdr{}, "export_hdr"));
        }
        items.push_back(column_of(std::move(rows)));
    }
    return column_of(std::move(items));
}

// Returns nothing when there is no map to set up, so the caller adds neither a caption nor a gap.
// That is why the leading gap of 16 belongs to this section and not to export_settings.
std::optional<Element> map_section(const Document& document, const ExportDialogState& d) {
    const auto& elements = export_layout_elements(document);
    const auto first = std::find_if(elements.begin(), elements.end(),
                                    [](const auto& e) { return e.overlay_type == compositor::layout::OverlayType::TileMap; });
    // Only the first tile map in the layout decides. If that one is hidden the section is dropped,
    // even when a later tile map is visible.
    if (first == elements.end() || !first->visible) return std::nullopt;
    std::vector<Element> items = {gap_v(16), caption("MAP OVERLAY"), gap_v(4),
                                  checkbox_row(label("Include map tiles", 12, palette::primary), d.include_map,
                                               ExportMessage::ToggleIncludeMap{}, "export_map")};
    // The orientation matters only for a map that is drawn, so it is shown only while map tiles
    // are included; its stored value survives switching them off and on.
    if (d.include_map) {
        const std::vector<MapOrientation> orientations = {MapOrientation::FollowDirection, MapOrientation::NorthUp};
        auto name = [](MapOrientation o) { return o == MapOrientation::NorthUp ? "North up" : "Follow direction"; };
        items.insert(items.end(), {gap_v(8), label("Orientation", 10, palette::muted), gap_v(4),
                                   styled_pick_list(
                                       orientations, d.map_orientation, name,
                                       [](MapOrientation o) { return ExportMessage::SetMapOrientation{o}; }, "export_orientation",
                                       ui::Padding(4, 8)),
                                   gap_v(4),
                                   label(d.map_orientation == MapOrientation::NorthUp ? "Fixed orientation (faster export)"
                                                                                      : "Map rotates with rider direction",
                                         10, palette::muted)});
    }
    return column_of(std::move(items));
}

// Has three looks: live controls at speed index 0, the same controls greyed when muted, and a
// plain notice for any other speed, where the file is written silent.
Element audio_section(const PlaybackSession& playback, const ExportDialogState& d) {
    Element row_content;
    if (d.speed == 0) {
        auto mute = ui::button(icon(playback.audio_muted ? Icon::SpeakerMuted : Icon::SpeakerOn, 20,
                                    playback.audio_muted ? palette::muted : palette::accent));
        mute.style(ui::ButtonStyleFn(button_style::icon))
            .padding(ui::Padding(4, 8))
            .on_press(export_message(ExportMessage::ToggleAudioMuted{}));
        mute.id("export_mute");
        // NaN is caught before the clamp because std::clamp would let it through: each comparison
        // with NaN is false, so the value would come back unchanged and reach the slider.
        const double volume =
            std::isnan(playback.audio_volume) ? 0.0 : std::clamp(static_cast<double>(playback.audio_volume), 0.0, 1.0);
        auto slider = ui::slider(0, 1, volume);
        slider.step(0.05).height(16).width(Length::fill()).id("export_volume");
        // While muted the slider stays at the stored volume but its moves send a Noop, so dragging
        // it neither changes the volume nor unmutes. Unmuting therefore brings the earlier volume
        // back.
        if (playback.audio_muted) {
            slider.style(ui::SliderStyleFn(muted_slider_style)).on_change([](double) { return Message{Message::Noop{}}; });
        } else {
            slider.style(ui::SliderStyleFn(slider_style)).on_change([](double v) {
                return export_message(ExportMessage::SetAudioVolume{static_cast<float>(v)});
            });
        }
        // NaN reads as 0%, matching the slider's position; otherwise the fraction is scaled and
        // rounded, so 0.55 shows as 55%.
        const int percent =
            std::isnan(playback.audio_volume) ? 0 : round_half_away_i32(static_cast<double>(playback.audio_volume) * 100.0);
        auto value = label(fmt::format("{}%", percent), 12, playback.audio_muted ? palette::muted : palette::primary);
        // A fixed width keeps the filling slider from changing length, and its handle from
        // shifting, as the text grows from "5%" to "100%".
        value.width(45);
        row_content = ui::row({mute, gap_h(8), slider, gap_h(8), value});
    } else {
        // The muted icon here stands for the speed, not for the mute switch: audio_muted and the
        // volume are left alone and apply again when the speed goes back to index 0.
        row_content = ui::row(
            {icon(Icon::SpeakerMuted, 20, palette::muted), gap_h(8), label("Muted for sped-up export", 12, palette::muted)});
    }
    row_content.align_y(ui::Align::Center).width(Length::fill());
    return column_of({gap_v(16), caption("AUDIO"), gap_v(4), row_content});
}

// The box holds the name alone and the ending stands beside it as text. A PNG sequence is written
// into a folder, so it gets "/" and the caption FOLDER NAME in place of an extension.
Element filename_section(const ExportDialogState& d) {
    const bool png = d.format == ExportFormat::OverlayOnlyPngSequence;
    auto input = ui::text_input("Enter filename...", d.file_name);
    input.size(12).padding(ui::Padding(8, 16)).width(Length::fill()).style(ui::TextInputStyleFn(text_input_style));
    input.on_input([](const std::string& t) { return export_message(ExportMessage::SetFileName{t}); }).id("export_filename");
    const std::string suffix = png ? "/" : fmt::format(".{}", format_extension(d.format));
    auto r = ui::row({input, gap_h(4), label(suffix, 12, palette::muted)});
    r.align_y(ui::Align::Center).width(Length::fill());
    std::vector<Element> items = {caption(png ? "FOLDER NAME" : "FILENAME"), gap_v(4), r, gap_v(4)};
    // A result here means something already exists where the export would write. It only warns:
    // the footer does not look at it, so Export stays enabled.
    if (resolve_exported_file(d)) {
        // The order of the tests matters: a PNG sequence with separate comparison layers gets the
        // message about both layers, and only a single PNG folder gets the folder message.
        const char* warning = is_overlay_only(d.format) && d.separate_comparison
                                  ? "One or both export layers already exist and will be overwritten"
                              : png ? "Folder already exists, files may be overwritten"
                                    : "File already exists and will be overwritten";
        items.push_back(label(warning, 10, palette::warning));
    }
    return column_of(std::move(items));
}

// The path is shortened to 35 for display only; the state keeps it whole. Pressing the button asks
// for the folder picker by message and changes nothing here.
Element destination_button(const ExportDialogState& d) {
    Element text = d.output_folder
                       ? label(text_format::truncate_with_ellipsis(d.output_folder->string(), 35), 12, palette::primary)
                       : label("No folder selected", 12, palette::muted);
    auto content = ui::row({text, ui::horizontal_space(), icon(Icon::Folder, 18, palette::muted)});
    content.align_y(ui::Align::Center).width(Length::fill());
    auto b = ui::button(content);
    b.style(ui::ButtonStyleFn(button_style::secondary)).padding(ui::Padding(8, 16)).width(Length::fill());
    b.on_press(export_message(ExportMessage::ChooseOutputFolder{})).id("export_folder");
    return b;
}

// The share of the overlay frame the visible overlays cover (their rectangles' areas, overlaps
// counted twice: never less than what they draw).
double drawn_share(const compositor::overlay::OverlayCanvas& canvas, std::uint32_t w, std::uint32_t h) {
    // A frame without area counts as fully covered, which also keeps the division at the end away
    // from zero.
    if (w == 0 || h == 0) return 1.0;
    const float fw = float(w), fh = float(h);
    double area = 0;
    for (const auto& e : canvas.layout.elements) {
        // Written as a negated comparison so that a NaN opacity is skipped together with zero and
        // negative ones.
        if (!e.visible || !(e.opacity > 0)) continue;
        const auto r = e.pixel_rect(fw, fh, canvas.element_speedometer_style(e), canvas.resolve_element_style(e));
        // Both edges are clamped to the frame, so only the part inside it counts. In a frame 1000
        // wide, an element at x = -100 with width 300 gives 0 and 200, hence 200 pixels.
        const double x0 = std::clamp(double(r.x), 0.0, double(fw)), x1 = std::clamp(double(r.x + r.w), 0.0, double(fw));
        const double y0 = std::clamp(double(r.y), 0.0, double(fh)), y1 = std::clamp(double(r.y + r.h), 0.0, double(fh));
        // An element wholly outside has both edges clamped to the same side, so it fails this test
        // and adds nothing.
        if (x1 > x0 && y1 > y0) area += (x1 - x0) * (y1 - y0);
    }
    // Overlapping elements can add up to more than the frame: two that each fill it sum to 2.0,
    // which is returned as 1.0.
    return std::min(1.0, area / (double(fw) * double(fh)));
}

// What the chosen form will write for the range at the chosen speed (a sped-up file is silent).
::corvanta::export_::SizeRange estimated_size(const AppState& s, const ExportDialogState& d) {
    namespace ex = ::corvanta::export_;
    // Length of the written file, not of the range: every size below is a rate times these
    // seconds, so a faster export is estimated smaller.
    const double seconds = export_time_range(s, d.use_trim_points, d.format).covered / speed_factor(d.speed);
    const auto [w, h] = exported_frame_size(s, d);
    // These two overlay forms depend on how much of the frame is drawn, so they take drawn_share
    // and return before the video bounds, which know nothing of it.
    if (d.format == ExportFormat::OverlayOnlyProRes4444 || d.format == ExportFormat::OverlayOnlyPngSequence) {
        const auto form = d.format == ExportFormat::OverlayOnlyPngSequence ? ex::OverlayForm::Png : ex::OverlayForm::ProRes4444;
        return ex::overlay_size_range(form, w, h, overlay_fps_value(d.overlay_fps), seconds, drawn_share(s.overlay_canvas, w, h));
    }
    // The file runs at the rate of the first clip it writes, as its frame takes that clip's shape.
    const timeline::Clip* first = handlers::export_::dialog::first_written_clip(s, d.use_trim_points);
    // 30 stands in when the range writes no clip, so the bounds below still have a frame rate to
    // work with.
    const double fps = first ? first->fps : 30.0;
    // The same rule as audio_section: sound is counted only at speed index 0 and when not muted.
    const bool with_audio = d.speed == 0 && !s.playback.audio_muted;
    // A ProRes size follows from its bit rate, so both ends are equal and estimate_row shows one
    // figure with "~" instead of a span.
    if (d.format == ExportFormat::MovProRes && !d.preserve_hdr) {
        const auto bytes = prores_estimated_bytes(seconds, w, h, fps, quality_tier(d.quality), with_audio);
        return {bytes, bytes};
    }
    // The software encoders keep a quality, not a rate: the size follows the pictures.
    const auto choice = encoding_choice(d, any_360(s.document));
    auto range = ex::constant_quality_range(choice.quality_tier, w, h, fps, seconds);
    if (d.hardware_acceleration) {
        // A hardware encoder holds its rate under twice the target; a software one takes over
        // where none opens.
        ex::ExportJob job;
        // Preserving HDR means HEVC output, as the option's own text says, so the rate is asked
        // for that format whatever format is chosen.
        job.format = d.preserve_hdr ? ExportFormat::Mp4H265 : d.format;
        job.resolution = choice.resolution;
        job.quality_tier = choice.quality_tier;
        job.bitrate_scale = choice.bitrate_scale;
        const auto rate =
            ::corvanta::export_::service::export_thread::job::encoder_settings("h264_nvenc", job, w, h, fps).bit_rate;
        // Only the upper bound moves, and only upwards: a software encoder may still do the job,
        // so its bounds have to stay inside the range.
        range.high = std::max(range.high, ex::bytes_for(seconds, 2.0 * double(rate)));
    }
    if (with_audio) {
        const auto audio = ex::bytes_for(seconds, 192'000.0);
        // Stops at the largest value instead of wrapping round, since a wrapped unsigned sum would
        // turn a huge estimate into a tiny one. Adding 50 to UINT64_MAX - 10 gives UINT64_MAX.
        const auto add = [audio](std::uint64_t v) { return v > UINT64_MAX - audio ? UINT64_MAX : v + audio; };
        range.low = add(range.low);
        range.high = add(range.high);
    }
    return range;
}

Element estimate_row(const AppState& s, const ExportDialogState& d) {
    // What a few seconds of this export took, said of the whole; until then the codec's bounds.
    const auto measured = handlers::export_::dialog::told_size(s, d);
    // size_unmeasured holds settings that ended without a measurement. While they equal the
    // current ones the computed bounds are shown; after any change to those settings they no
    // longer match, and the row says "Measuring…" again until a size is told.
    const bool measuring =
        !measured && !(d.size_unmeasured && *d.size_unmeasured == handlers::export_::dialog::size_settings(s, d));
    const auto range = measured ? *measured : estimated_size(s, d);
    // Measuring is tested first because the range is filled even then, from estimated_size, and
    // would otherwise be shown as a result.
    const std::string text = measuring                 ? std::string("Measuring\u2026")
                             : range.low == range.high ? "~" + format_file_size(range.low)
                                                       : format_file_size(range.low) + " \u2013 " + format_file_size(range.high);
    auto value = label(text, 12, palette::primary);
    value.id("export_estimate");
    auto r = ui::row({label("Estimated Size:", 12, palette::muted), ui::horizontal_space(), value});
    r.width(Length::fill());
    return r;
}

}  // namespace

// Passes on the handlers' answer, so the estimate in this view and the export code that asks the
// handlers work from one frame size.
std::pair<std::uint32_t, std::uint32_t> exported_frame_size(const AppState& s, const ExportDialogState& d) {
    return handlers::export_::dialog::exported_frame_size(s, d);
}

// Rates are in bits per second and the 0.125 turns bits into bytes. The 1.4 for 360° scales the
// picture only, as the audio's 192,000 is added afterwards. With a base of 8,000,000, a level
// factor of 1 and no 360°, 10 seconds give 8,192,000 × 10 / 8 = 10,240,000 bytes.
std::uint64_t estimated_size_bytes(double duration, std::uint64_t base_bitrate, bool has_360, ExportQualityLevel level) {
    const double video = static_cast<double>(base_bitrate) * (has_360 ? 1.4 : 1.0) * quality_level_factor(level);
    const std::uint64_t total = saturating_cast<std::uint64_t>(video) + 192'000;
    return saturating_cast<std::uint64_t>(duration * static_cast<double>(total) * 0.125);
}

// The tier selects a ProRes profile, and the profile with the frame and its rate gives the video
// bit rate. Audio is added as a rate before the conversion, so both are carried over the same
// seconds.
std::uint64_t prores_estimated_bytes(double seconds, std::uint32_t width, std::uint32_t height, double fps, std::uint8_t tier,
                                     bool with_audio) {
    const auto video =
        ::corvanta::export_::prores_bit_rate(::corvanta::export_::prores_profile_for_tier(tier), width, height, fps);
    return ::corvanta::export_::bytes_for(seconds, static_cast<double>(video) + (with_audio ? 192'000.0 : 0.0));
}

// One flag, video or overlay only, decides the make-up: video gets quality, advanced options and
// audio, an overlay gets resolution and frame rate. The map section can appear in both, since a
// video carries the overlays too.
Element export_settings(const AppState& s, const ExportDialogState& d) {
    const bool video = !is_overlay_only(d.format);
    std::vector<Element> items = {
        format_section(s, d), gap_v(16), video ? quality_section(s.document, d) : resolution_section(s.document, d), gap_v(16),
        speed_section(s, d),  gap_v(16)};
    if (video) items.push_back(advanced_section(s.document, d));
    if (auto map = map_section(s.document, d)) items.push_back(*map);
    if (video) items.push_back(audio_section(s.playback, d));
    items.insert(items.end(), {gap_v(16), filename_section(d), gap_v(16), caption("DESTINATION FOLDER"), gap_v(4),
                               destination_button(d), gap_v(8)});
    items.push_back(estimate_row(s, d));
    auto c = ui::column(std::move(items));
    // Fixed, so the column does not change width with the chosen format. In the 680 wide card,
    // this and the spacing of 24 leave the preview column at most 336.
    c.width(320);
    return c;
}

// Export needs an output path, a non-empty name and a range the format can write. All three are
// worked out from the state at each build, so the button follows a change made in any section.
Element export_dialog_footer(const AppState& s, const ExportDialogState& d) {
    auto cancel = ui::button(label("Cancel", 12, palette::secondary));
    cancel.style(ui::ButtonStyleFn(button_style::secondary))
        .padding(ui::Padding(8, 24))
        .on_press(export_message(ExportMessage::CloseExportDialog{}));
    cancel.id("export_cancel");
    // A video form cannot write 360° and regular clips together: the format section says so.
    const bool writable = is_overlay_only(d.format) || !range_mixes_360_and_regular(s, d.use_trim_points);
    const bool enabled = d.output_path && !d.file_name.empty() && writable;
    auto start = ui::button(label("Export", 12, enabled ? palette::white : palette::muted));
    start.padding(ui::Padding(8, 24)).id("export_start");
    // A disabled button gets no on_press at all, so it cannot send StartExport; the inactive style
    // only makes that visible.
    if (enabled)
        start.style(ui::ButtonStyleFn(button_style::primary)).on_press(export_message(ExportMessage::StartExport{}));
    else
        start.style(ui::ButtonStyleFn(button_style::inactive));
    auto r = ui::row({ui::horizontal_space(), cancel, start});
    r.spacing(8).padding(ui::Padding(16, 24)).width(Length::fill());
    return r;
}

// Puts the preview and time range beside the settings, between title and footer. The parts share
// nothing but the state passed in: each control sends a message, and the card is built again from
// the changed state. That is how a new format alters the title, the sections and the footer
// together.
Element export_dialog(const AppState& s, const ExportDialogState& d) {
    auto header = ui::row({label(is_overlay_only(d.format) ? "Export Overlay" : "Export Video", 20, palette::primary),
                           ui::horizontal_space(), close_button()});
    header.align_y(ui::Align::Center).padding(ui::Padding(16, 24)).width(Length::fill());
    auto body = ui::row({preview_and_time_range(s, d), export_settings(s, d)});
    body.spacing(24).padding(ui::Padding(0, 24));
    auto column = ui::column({header, body, export_dialog_footer(s, d)});
    column.spacing(16).width(680);
    auto card = ui::container(column);
    card.style(card_style()).id("export_dialog_card");
    return card;
}

}  // namespace corvanta::app::views::export_
