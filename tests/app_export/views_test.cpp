/*
 * These tests build the export dialog's views from an application state and check what they show
 * and which messages their controls send. A view is a fixed tree made from the state at the time
 * of the call, so a test changes the state first and then builds the view, and builds it again
 * after another change. Texts are read straight from the tree by the helpers below, while clicks,
 * typing, sliding and scrolling go through a ViewHarness that returns the messages sent. The
 * messages are inspected and not handled, so a click leaves the state as it was. The tests of
 * estimates, box sizes and time texts call the plain functions behind the views.
 */
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "app/message_access.h"
#include "app/state/export_range.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/views/export/export_views.h"
#include "export_fixture.h"
#include "ui/testing/harness.h"
#include "ui/text_measure.h"

namespace corvanta::app {
namespace {

using namespace testing;
using namespace views::export_;
using ui::testing::ViewHarness;
using M = ExportMessage;

// Every text shown under a node, in tree order.
void collect_texts(const ui::Node& n, std::vector<std::string>& out) {
    // The node's own text goes in before those of its children, which gives the order of the tree.
    if (n.kind == ui::Kind::Text) out.push_back(n.text.content);
    for (const auto& c : n.children) collect_texts(c.node(), out);
}
std::vector<std::string> texts_of(const ui::Element& e) {
    std::vector<std::string> out;
    collect_texts(e.node(), out);
    return out;
}
// Compares whole texts, not parts of them: a label has to be given exactly as shown, with its
// punctuation.
bool shows(const ui::Element& e, const std::string& text) {
    const auto all = texts_of(e);
    return std::find(all.begin(), all.end(), text) != all.end();
}
// Finds the first node with exactly this text, depth first, and gives nullptr if there is none.
// Tests use it where the size or colour of a text matters and not just its presence.
const ui::Node* text_node(const ui::Node& n, const std::string& text) {
    if (n.kind == ui::Kind::Text && n.text.content == text) return &n;
    for (const auto& c : n.children)
        if (const auto* f = text_node(c.node(), text)) return f;
    return nullptr;
}

// Keeps the export messages and drops the others, so an empty result means that no export message
// was sent, not that nothing was sent.
std::vector<ExportMessage> export_messages(const std::vector<Message>& ms) {
    std::vector<ExportMessage> out;
    for (const auto& m : ms)
        if (const auto* e = get_if<Message::Export>(&m)) out.push_back(e->message);
    return out;
}

// A state with a single 60-second clip and the dialog open. The stored settings are put in before
// the dialog is opened, because opening is when the dialog takes them over; set afterwards, they
// would not show.
AppState one_clip_state(const fs::path& folder) {
    AppState s = base_state();
    s.document.timeline.clips.push_back(clip_at(0, 60));
    set_timeline(s, 60);
    preferences::LastExportSettings last;
    last.quality = ExportQuality::Low720p;
    // This choice is what makes the dialog read "Smallest file" in the first test.
    last.quality_level = ExportQualityLevel::Smallest;
    s.preferences.export_.last_settings = last;
    handlers::export_::dialog::open_export_dialog(s, fixed_env(folder));
    return s;
}

// Checks the wording of the card, then that each control tried sends the message meant for it.
TEST(ExportDialogView, SettingsCardOfOneClipAndAMinute) {
    AppState s = one_clip_state(scratch("view_dialog"));
    const auto card = export_dialog(s, *s.export_session.dialog);
    // The width is set on the card's first child, not on the outer node.
    EXPECT_EQ(card.node().children.front().node().width, ui::Length::fixed(680));
    for (const char* t : {"Export Video", "FORMAT", "QUALITY", "SPEED", "AUDIO", "FILENAME", "DESTINATION FOLDER", "TIME RANGE",
                          "PREVIEW", "Measuring\u2026", "Smallest file \u2014 fastest to upload", "\u2248 1 min", "1:00", ".mp4"})
        EXPECT_TRUE(shows(card, t)) << t;
    // One caption stands for the style of the section headings: size 10 in a muted grey.
    const auto* caption_node = text_node(card.node(), "FORMAT");
    EXPECT_EQ(caption_node->text.size, 10);
    EXPECT_EQ(caption_node->text.color, (ui::Color{0.45f, 0.45f, 0.48f, 1}));

    ViewHarness h(card);
    EXPECT_EQ(export_messages(h.click<Message>("export_start")).size(), 1u);
    // Typing may send more than one message, so the test looks at the last one.
    auto typed = export_messages(h.type<Message>("export_filename", "x"));
    ASSERT_FALSE(typed.empty());
    EXPECT_TRUE(holds<M::SetFileName>(typed.back()));
    // Options are picked by their position, counted from 0: the third format is ProRes in a MOV
    // file. Reordering the formats would break this line.
    auto picked = export_messages(h.select<Message>("export_format", 2));
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(get_alt<M::SetFormat>(picked[0]).format, ExportFormat::MovProRes);
    // "Whole timeline" is the current choice: it sends nothing.
    EXPECT_TRUE(export_messages(h.click<Message>("Whole timeline")).empty());
    // The other choice does send a message, which shows that the silence above is due to the
    // choice being current and not to a dead control.
    EXPECT_EQ(export_messages(h.click<Message>("Selected range")).size(), 1u);
}

// Two states in which the dialog offers less: with no file name the Export button sends nothing,
// and with no clips the dialog becomes an overlay export.
TEST(ExportDialogView, EmptyNameDisablesExportAndOverlayFormatsSwapSections) {
    AppState s = one_clip_state(scratch("view_disabled"));
    s.export_session.dialog->set_file_name("");
    ViewHarness h(export_dialog(s, *s.export_session.dialog));
    EXPECT_TRUE(export_messages(h.click<Message>("export_start")).empty());

    // No clip is added here, just a timeline of 30 seconds, so there is no video to export and the
    // overlay formats are all that is left.
    AppState none = base_state();
    set_timeline(none, 30);
    handlers::export_::dialog::open_export_dialog(none, fixed_env(scratch("view_overlay")));
    const auto card = export_dialog(none, *none.export_session.dialog);
    for (const char* t :
         {"Export Overlay", "RESOLUTION", "FRAME RATE", "Transparent background, no video layer", "Estimated Size:"})
        EXPECT_TRUE(shows(card, t)) << t;
    // These sections belong to a video with sound, so they have to be gone and not just disabled.
    for (const char* t : {"QUALITY", "AUDIO", "Advanced Options"}) EXPECT_FALSE(shows(card, t)) << t;
    const auto* format = ui::find_by_id(card.node(), "export_format");
    ASSERT_TRUE(format);
    // The whole list is compared, so a video format offered here would fail the test.
    EXPECT_EQ(format->options,
              (std::vector<std::string>{"Overlay Only - ProRes 4444 (Alpha)", "Overlay Only - PNG Sequence (Alpha)"}));
}

// Starting from the same one-clip dialog, a case makes one change and names the texts that must
// appear and those that must not.
TEST(ExportDialogView, OptionsFollowTheSettings) {
    struct Case {
        const char* what;
        // Runs on a dialog that is already open, so it can alter the dialog, the clip or the
        // playback settings before the card is built.
        std::function<void(AppState&)> change;
        std::vector<std::string> shown, hidden;
    } cases[] = {
        {"sped up", [](AppState& s) { s.export_session.dialog->speed = 1; }, {"Muted for sped-up export"}, {"100%"}},
        {"ProRes has no size slider",
         [](AppState& s) { s.export_session.dialog->set_format(ExportFormat::MovProRes); },
         {".mov"},
         {"File size"}},
        {"volume rounds", [](AppState& s) { s.playback.audio_volume = 0.057f; }, {"6%"}, {}},
        {"PNG sequence",
         [](AppState& s) { s.export_session.dialog->set_format(ExportFormat::OverlayOnlyPngSequence); },
         {"FOLDER NAME", "/"},
         {"FILENAME"}},
        {"no folder",
         [](AppState& s) { s.export_session.dialog->set_output_folder(std::nullopt); },
         {"No folder selected"},
         {"File already exists and will be overwritten"}},
        {"existing file",
         [](AppState& s) { std::ofstream(*s.export_session.dialog->output_path) << "x"; },
         {"File already exists and will be overwritten"},
         {}},
        {"360 note",
         [](AppState& s) {
             // A reframe, even a default one, is what marks the clip as a 360 recording. The note
             // also needs a quality above 1080p, which the next line sets.
             s.document.timeline.clips[0].reframe = timeline::ClipReframe{};
             s.export_session.dialog->quality = ExportQuality::Ultra4K;
         },
         {"360\u00b0 clips are sharpest at 1080p. Higher settings make bigger files, not sharper video."},
         {}},
        {"HDR row only with an HDR clip", [](AppState& s) { s.document.timeline.clips[0].is_hdr = true; }, {"Preserve HDR"}, {}},
        {"collapsed advanced options",
         [](AppState& s) { s.export_session.dialog->advanced_options_expanded = false; },
         {"\u25b6"},
         {"Hardware acceleration"}},
        {"trim points hint",
         [](AppState& s) { s.export_session.dialog->use_trim_points = true; },
         {"Press I/O on the timeline or drag the range handles"},
         {}},
    };
    for (auto& c : cases) {
        // A fresh state for every case, so that no change carries over to the next.
        AppState s = one_clip_state(scratch("view_options"));
        c.change(s);
        const auto card = export_dialog(s, *s.export_session.dialog);
        for (const auto& t : c.shown) EXPECT_TRUE(shows(card, t)) << c.what << ": " << t;
        for (const auto& t : c.hidden) EXPECT_FALSE(shows(card, t)) << c.what << ": " << t;
    }
}

// With the sound muted the slider stays in place but its move must not change the volume. It sends
// a Noop in that case, and the real message once the sound is on.
TEST(ExportDialogView, MutedVolumeSliderSendsNothingForExport) {
    AppState s = one_clip_state(scratch("view_muted"));
    s.playback.audio_muted = true;
    ViewHarness h(export_dialog(s, *s.export_session.dialog));
    auto sent = h.slide<Message>("export_volume", 0.3);
    // The count is taken on the raw messages, since export_messages would drop the Noop and leave
    // nothing to look at.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(get_if<Message::Noop>(&sent[0]));
    s.playback.audio_muted = false;
    // A second harness is needed: the first holds the card as it was built while muted, and
    // unmuting the state does not change it.
    ViewHarness live(export_dialog(s, *s.export_session.dialog));
    auto set = export_messages(live.slide<Message>("export_volume", 0.3));
    ASSERT_EQ(set.size(), 1u);
    EXPECT_FLOAT_EQ(get_alt<M::SetAudioVolume>(set[0]).volume, 0.3f);
}

// The size is the video rate scaled by the quality level, plus a fixed 192,000 bits per second,
// times the duration and divided by 8 for bytes.
TEST(ExportEstimate, SizeFromDurationBitrateAndLevel) {
    // Smallest scales by 0.2: 8,000,000 becomes 1,600,000, with 192,000 added that is 1,792,000
    // bits per second, and 60 seconds of it are 13,440,000 bytes.
    EXPECT_EQ(estimated_size_bytes(60, 8'000'000, false, ExportQualityLevel::Smallest), 13'440'000u);
    // With the flag set, the scaled rate grows by a factor of 1.4, from 1,600,000 to 2,240,000.
    // The fixed part is added after that and does not grow.
    EXPECT_EQ(estimated_size_bytes(60, 8'000'000, true, ExportQualityLevel::Smallest), 60u * (2'240'000 + 192'000) / 8);
    EXPECT_EQ(estimated_size_bytes(0, 40'000'000, false, ExportQualityLevel::Maximum), 0u);
    // A negative duration counts as none; turned into an unsigned number as it is, it could come
    // out as a huge size.
    EXPECT_EQ(estimated_size_bytes(-5, 40'000'000, false, ExportQualityLevel::Maximum), 0u);
    // The result is far beyond 64 bits, so it stops at the largest value. The limit has to be
    // applied before the conversion, since converting a double that does not fit an integer is
    // undefined in C++.
    EXPECT_EQ(estimated_size_bytes(1e300, 40'000'000, false, ExportQualityLevel::Maximum), UINT64_MAX);
}

// The estimate is of the file the export writes: ProRes at its profile's published rate for the
// frame size and rate, the constant-quality H.264 encode as the range a plain and a detailed clip
// span, over the exported duration (half at 2x, and silent), whatever the aspect makes of the frame.
// The estimate the dialog tells: measured from a few seconds of the export, else, where those
// cannot be written, the codec's rate over the exported duration.
TEST(ExportEstimate, TheDialogEstimatesTheCodecsRateOverTheExportedDuration) {
    // The aspect and the speed are indices of dialog choices: speed 1 is 2x, and aspect 2 makes
    // the 720p frame upright, 720 by 1280.
    struct Case {
        const char* name;
        ExportFormat format;
        ExportQuality quality;
        std::uint8_t aspect;
        std::uint8_t speed;
        const char* shown;
    };
    // The sizes follow the exported time, and MB here means 1,048,576 bytes. The 60-second clip at
    // 2x lasts 30 seconds: 30 * 147,000,000 / 8 is 551,250,000 bytes, or 525.7 MB, shown as 526.
    const Case cases[] = {
        {"H.264 720p smallest", ExportFormat::Mp4H264, ExportQuality::Low720p, 0, 0, "9 MB \u2013 407 MB"},
        {"H.264 at 2x", ExportFormat::Mp4H264, ExportQuality::Low720p, 0, 1, "4 MB \u2013 203 MB"},
        {"ProRes 422 1080p", ExportFormat::MovProRes, ExportQuality::Medium1080p, 0, 0, "~1.0 GB"},
        {"ProRes 422 1080p at 2x", ExportFormat::MovProRes, ExportQuality::Medium1080p, 0, 1, "~526 MB"},
        {"ProRes LT 720 x 1280", ExportFormat::MovProRes, ExportQuality::Low720p, 2, 0, "~326 MB"},
    };
    for (const Case& c : cases) {
        AppState s = one_clip_state(scratch("view_estimate"));
        // The aspect belongs to the document, not to the dialog. It is set before the settings are
        // taken below, because those are read from both.
        s.document.overlay.aspect_ratio = c.aspect;
        auto& d = *s.export_session.dialog;
        d.set_format(c.format);
        d.quality = c.quality;
        d.speed = c.speed;
        // Until a few seconds are measured the dialog says so; where they cannot be, it tells the
        // codec's bounds; a size measured for other settings is not told for these.
        EXPECT_TRUE(shows(export_dialog(s, d), "Measuring\u2026")) << c.name;
        // These settings are the key under which a measurement is stored. The dialog uses a
        // measured size if its key equals the current settings.
        const auto settings = handlers::export_::dialog::size_settings(s, d);
        auto other = settings;
        // Differs from the current settings in the speed alone, which is enough for the
        // measurement not to apply.
        other.speed = c.speed == 0 ? 1 : 0;
        d.measured_size = std::pair{other, export_::SizeRange{1'000'000, 2'000'000}};
        EXPECT_TRUE(shows(export_dialog(s, d), "Measuring\u2026")) << c.name;
        // Says that these settings could not be measured. The size measured for the other settings
        // is still stored and must not be shown in place of the codec's bounds.
        d.size_unmeasured = settings;
        EXPECT_TRUE(shows(export_dialog(s, d), c.shown)) << c.name;
        // A measurement for the current settings wins even though they are still marked as
        // unmeasured. 31,000,000 / 1,048,576 is 29.6 and 62,000,000 / 1,048,576 is 59.1, so the
        // text reads 30 to 59 MB.
        d.measured_size = std::pair{settings, export_::SizeRange{31'000'000, 62'000'000}};
        EXPECT_TRUE(shows(export_dialog(s, d), "30 MB \u2013 59 MB")) << c.name;
    }
    // The fifth argument selects the rate, 1 for 147 and 2 for 220 million bits per second at this
    // frame size and rate. Ten seconds at the first give 183,750,000 bytes.
    EXPECT_EQ(prores_estimated_bytes(10, 1920, 1080, 29.97, 1, false), 10u * 147'000'000u / 8u);
    // The last argument adds the fixed 192,000 to the rate, as in the other estimate.
    EXPECT_EQ(prores_estimated_bytes(10, 1920, 1080, 29.97, 2, true), 10u * (220'000'000u + 192'000u) / 8u);
}

// The dialog's duration agrees with the editor header's one-decimal range: 9.97 s reads 0:10.
TEST(ExportPreview, TheDurationReadsToTheNearestSecond) {
    AppState s = base_state();
    // 299 frames at 30 per second last 9.967 seconds. range_time_text drops fractions, so given
    // this value unrounded it would read 0:09; the rounding has to happen before the text is made.
    s.document.timeline.clips.push_back(clip_at(0, 299.0 / 30));
    set_timeline(s, 299.0 / 30);
    handlers::export_::dialog::open_export_dialog(s, fixed_env(scratch("view_duration")));
    const auto card = export_dialog(s, *s.export_session.dialog);
    ASSERT_TRUE(text_node(card.node(), "Duration:"));
    // The end and the duration round alike: both read 0:10, none 0:09.
    EXPECT_TRUE(shows(card, "0:10"));
    EXPECT_FALSE(shows(card, "0:09"));
}

TEST(ExportPreview, BoxSizesAndTimeTexts) {
    using A = export_::ExportAspectRatio;
    // The box is as large as fits in 280 by 220. Without a known aspect, Original falls back to
    // 16:9, which gives 280 by 157.5, while the upright 9:16 is held by the height: 220 * 9 / 16 =
    // 123.75. In the last row the chosen 16:9 overrides the source's 2.0, which would have given a
    // height of 140.
    struct Case {
        std::optional<float> aspect;
        A choice;
        float w, h;
    } boxes[] = {{std::nullopt, A::Original, 280, 157.5f},
                 {std::nullopt, A::Portrait9x16, 123.75f, 220},
                 {std::nullopt, A::Square1x1, 220, 220},
                 {0.5f, A::Original, 110, 220},
                 {2.0f, A::Landscape16x9, 280, 157.5f}};
    for (const auto& b : boxes) {
        const auto box = preview_box_size(b.aspect, b.choice);
        EXPECT_NEAR(box.width, b.w, 1e-3);
        EXPECT_NEAR(box.height, b.h, 1e-3);
    }
    // Fractions are dropped, so 59.9 stays at 0:59. Negative and NaN inputs read as zero, and the
    // hours appear from 3600 seconds on, with the minutes then padded to two digits.
    const std::pair<double, const char*> times[] = {{59.9, "0:59"}, {74, "1:14"},      {-1, "0:00"},
                                                    {NAN, "0:00"},  {3600, "1:00:00"}, {3725, "1:02:05"}};
    for (const auto& [t, text] : times) EXPECT_EQ(range_time_text(t), text) << t;
}

TEST(ExportProgressView, PercentFramesSpeedAndRemainingTime) {
    // Seconds are cut, not rounded: 59.9 stays "59 sec" and so never becomes "60 sec". The minutes
    // appear from 60 on, and a negative estimate reads as 0.
    const std::pair<std::optional<double>, const char*> etas[] = {{std::nullopt, "Time Remaining: calculating..."},
                                                                  {125.7, "Time Remaining: ~2 min 5 sec"},
                                                                  {42.9, "Time Remaining: ~42 sec"},
                                                                  {59.9, "Time Remaining: ~59 sec"},
                                                                  {60.0, "Time Remaining: ~1 min 0 sec"},
                                                                  {-3.0, "Time Remaining: ~0 sec"}};
    for (const auto& [eta, text] : etas) EXPECT_EQ(remaining_time_text(eta), text);

    AppState s = base_state();
    // 450 of 900 frames are 50%, and 29.97 is shown with one decimal as 30.0. The session has no
    // dialog yet, and the view must cope with that.
    const auto card = exporting_view(s.export_session, 450, 900, 29.97, 12.0);
    for (const char* t : {"Exporting...", "50%", "Frame 450 of 900", "Speed: 30.0 fps"}) EXPECT_TRUE(shows(card, t)) << t;
    EXPECT_EQ(text_node(card.node(), "50%")->text.size, 32);
    ViewHarness h(card);
    auto pause = export_messages(h.click<Message>("Pause"));
    ASSERT_EQ(pause.size(), 1u);
    EXPECT_TRUE(holds<M::PauseExport>(pause[0]));

    // The disk space warning is kept in the dialog, so there has to be one for the view to show
    // it.
    s.export_session.dialog = ExportDialogState{};
    s.export_session.dialog->low_disk_space = LowDiskSpaceWarning{1.25, 3.0};
    // With no frames counted yet the total is 0, and the percentage must come out as 0 instead of
    // a division by zero.
    const auto low = exporting_view(s.export_session, 0, 0, 0, std::nullopt);
    EXPECT_TRUE(shows(low, "0%"));
    EXPECT_TRUE(shows(low, "Frame 0 of 0"));
    // 1.25 is exact in binary, so it lies midway between two one-decimal values and is rounded to
    // the even digit: 1.2, not 1.3.
    EXPECT_TRUE(shows(low, "1.2 GB available, ~3.0 GB needed"));
    EXPECT_EQ(text_node(low.node(), "\u26a0\ufe0f Low disk space: ")->text.color, (ui::Color{0.95f, 0.75f, 0.25f, 1}));

    EXPECT_TRUE(shows(preparing_view(3, 12), "25%"));
    EXPECT_TRUE(shows(preparing_view(3, 12), "Loading map tiles: 3 of 12"));
    // More frames done than expected: 1000 of 900 is 111%. The paused view shows the true ratio
    // and does not stop at 100.
    const auto paused = paused_view(1000, 900, 12.0);
    EXPECT_TRUE(shows(paused, "111%"));
    EXPECT_TRUE(shows(paused, "Last speed: 12.0 fps"));
    ViewHarness ph(paused);
    EXPECT_TRUE(holds<M::ResumeExport>(export_messages(ph.click<Message>("Resume")).at(0)));
}

TEST(ExportResultView, CompleteFailedAndCancelledCards) {
    // 1,572,864 bytes are exactly 1.5 MB and round to 2, whereas the seconds are cut: 65.4 becomes
    // 1m 5s. Below 1024 the size is given in bytes.
    EXPECT_EQ(completion_summary(1'572'864, 65.4), "2 MB \u2022 1m 5s");
    EXPECT_EQ(completion_summary(1000, 42.9), "1000 bytes \u2022 0m 42s");

    AppState s = base_state();
    s.export_session.dialog = ExportDialogState{};
    const auto done = complete_view(s.export_session, "/out/ride.mp4", 1'572'864, 65.4);
    for (const char* t : {"Export Complete", "ride.mp4", "Show in File Manager", "Export Another", "Done"})
        EXPECT_TRUE(shows(done, t)) << t;
    // This path has no file name part, so the card falls back to a default name instead of showing
    // an empty one.
    EXPECT_TRUE(shows(complete_view(s.export_session, "/", 1, 1), "exported_video.mp4"));
    ViewHarness h(done);
    EXPECT_TRUE(holds<M::RevealInExplorer>(export_messages(h.click<Message>("Show in File Manager")).at(0)));
    EXPECT_TRUE(holds<M::CloseExportDialog>(export_messages(h.click<Message>("export_close")).at(0)));

    EXPECT_FALSE(shows(done, "GPU looks are missing from this export: Kelvo asset root not found"));
    // Warnings do not turn the result into a failure: the card still says the export is complete
    // and lists both texts.
    s.export_session.dialog->warnings = {"GPU looks are missing from this export: Kelvo asset root not found",
                                         "Invalid Mapbox API key"};
    const auto warned = complete_view(s.export_session, "/out/ride.mp4", 1'572'864, 65.4);
    for (const char* t : {"Export Complete", "GPU looks are missing from this export: Kelvo asset root not found",
                          "Invalid Mapbox API key", "Done"})
        EXPECT_TRUE(shows(warned, t)) << t;
    // Cleared so that the cards below are built without them.
    s.export_session.dialog->warnings.clear();

    // The card names two files when the format is overlay-only and a separate comparison was asked
    // for. The second name is the first with "_comparison" put before the extension.
    s.export_session.dialog->format = ExportFormat::OverlayOnlyProRes4444;
    s.export_session.dialog->separate_comparison = true;
    const auto two = complete_view(s.export_session, "/out/ride.mov", 1, 1);
    for (const char* t : {"2 transparent overlay files", "Regular \u00b7 ride.mov", "Comparison \u00b7 ride_comparison.mov"})
        EXPECT_TRUE(shows(two, t)) << t;

    // The error text is shown unchanged, and for this one the card adds no hint about Windows.
    const auto failed = failed_view(s, "Encoding error: wgpu renderer lost");
    EXPECT_TRUE(shows(failed, "Encoding error: wgpu renderer lost"));
    EXPECT_FALSE(shows(failed, "This looks like a Windows GPU rendering issue."));
    ViewHarness fh(failed);
    // "Try Again" sends the message that dismisses the result; it does not start an export by
    // itself.
    EXPECT_TRUE(holds<M::DismissExportResult>(export_messages(fh.click<Message>("Try Again")).at(0)));

    const auto cancelled = cancelled_view(37);
    EXPECT_TRUE(shows(cancelled, "Export was cancelled at 37%"));
    EXPECT_TRUE(shows(cancelled, "Partial file has been deleted"));
}

TEST(ExportModal, CardByJobStateAndABackdropThatDoesNotClose) {
    AppState s = base_state();
    {
        // Without a dialog the modal is an empty node of no width, so it neither covers the editor
        // nor catches its clicks.
        ViewHarness closed(export_modal(s));
        EXPECT_FALSE(closed.exists("export_backdrop"));
        EXPECT_EQ(closed.root().bounds.width, 0);
    }
    s.export_session.dialog = ExportDialogState{};
    s.export_session.dialog->set_file_name("ride");
    // One title per job state. The name in the FileExists row has a dot and a space in it, and has
    // to appear whole and in quotes.
    const std::pair<ExportJobState, const char*> cards[] = {
        {ExportJobState::Idle{}, "Export Video"},
        {ExportJobState::FileExists{"my ride.v2.mp4"}, "\"my ride.v2.mp4\""},
        {ExportJobState::Preparing{1, 2}, "Preparing export..."},
        {ExportJobState::Running{}, "Exporting..."},
        {ExportJobState::Completed{"/o/r.mp4", 1, 1}, "Export Complete"},
        {ExportJobState::Failed{"bad"}, "Export Failed"},
        {ExportJobState::Paused{}, "Export Paused"},
        {ExportJobState::Cancelled{3}, "Export Cancelled"},
    };
    for (const auto& [job, title] : cards) {
        s.export_session.dialog->job_state = job;
        EXPECT_TRUE(shows(export_modal_card(s, *s.export_session.dialog), title)) << title;
    }
    // The loop ended on the Cancelled state, so the question about replacing a file has to be set
    // up again.
    s.export_session.dialog->job_state = ExportJobState::FileExists{"ride.mp4"};
    ViewHarness h(export_modal(s));
    // click_any returns messages of any kind, so the empty result shows that the backdrop takes
    // the click and sends nothing at all: a stray click beside the card cannot close it.
    EXPECT_TRUE(h.click_any("export_backdrop").empty());
    EXPECT_TRUE(holds<M::ConfirmOverwrite>(export_messages(h.click<Message>("Replace")).at(0)));
    EXPECT_TRUE(holds<M::CancelOverwrite>(export_messages(h.click<Message>("export_overwrite_cancel")).at(0)));
}

// A name as long as people give their exports stays inside the card that tells of it, cut where the
// card ends and whole on hover, in the question before replacing a file and in the card at the end.
TEST(ExportModal, ALongFileNameStaysInsideTheReplaceQuestionAndTheCompleteCard) {
    const std::string name = "MorningRideOverTheSummitPassWithTheWholeClubAndFriendsFinalCutVersionTwoReallyFinalThisTime.mp4";
    AppState s = base_state();
    s.export_session.dialog = ExportDialogState{};
    s.export_session.dialog->set_file_name("ride");
    // The same name is tested in two cards, which word it differently: in quotes in the question,
    // bare at the end.
    const struct {
        ExportJobState job;
        std::string shown;       // the name's text as the card words it
        const char* right_edge;  // a control at the card's right edge, inside its padding
    } cards[] = {
        {ExportJobState::FileExists{name}, "\"" + name + "\"", "export_overwrite_replace"},
        {ExportJobState::Completed{"/out/" + name, 1'572'864, 65.4}, name, "export_close"},
    };
    for (const auto& c : cards) {
        SCOPED_TRACE(c.shown);
        s.export_session.dialog->job_state = c.job;
        ViewHarness h(export_modal(s));
        // The name is looked up by its text and the button by its id. The full text still finds
        // the node although less of it is drawn.
        const auto text = h.rect(c.shown), edge = h.rect(c.right_edge);
        // What is really painted after the cut, as opposed to the full text the node holds.
        const auto drawn = h.drawn_text(c.shown);
        ASSERT_TRUE(text && edge && drawn);
        // The drawn text is measured on its own, since the node's rectangle could be wider or
        // narrower than the letters in it.
        const float drawn_width = ui::FixedTextMeasurer{}.width(*drawn, {}, 14);
        // The button's right side marks how far the card's content may reach, so the text's left
        // edge plus its drawn width must not pass it.
        EXPECT_LE(text->x + drawn_width, edge->x + edge->width) << "\"" << *drawn << "\" runs out of the card";
        EXPECT_EQ(h.hover_tip(c.shown), c.shown);
    }
}

// In a window shorter than the card (a laptop's 1024 x 640) the wheel brings the card's foot into
// view, so Cancel and Export can be pressed where the window shows them; in a tall window the card
// stays in the middle.
TEST(ExportModal, AWindowShorterThanTheCardScrollsToItsButtons) {
    AppState s = one_clip_state(scratch("view_short_window"));
    {
        ViewHarness tall(export_modal(s), {1400, 900});
        const auto card_top = tall.rect("Export Video"), foot = tall.rect("export_start");
        ASSERT_TRUE(card_top && foot);
        // Compares the space above the title with the space below the Export button, both widened
        // by the same 17. They may differ by 20, which puts the card at most 10 off the middle.
        EXPECT_NEAR(card_top->y - 16 - 1, 900 - (foot->y + foot->height + 16 + 1), 20) << "the card is off the middle";
        // A refused click returns no message, so the harness's reason is added to make a failure
        // readable.
        EXPECT_EQ(export_messages(tall.click<Message>("export_start")).size(), 1u) << tall.last_refusal().value_or("");
    }
    ViewHarness h(export_modal(s), {1024, 640});
    // The pointer is in the middle of the 1024 by 640 window, over the card. Twenty turns are
    // meant to be more than the card needs, so that it stops at its foot whatever its exact
    // height.
    for (int i = 0; i < 20; ++i) h.input_any(ui::WheelScrolled{{512, 320}, 0, -3});
    const auto start = export_messages(h.click<Message>("export_start"));
    ASSERT_EQ(start.size(), 1u) << "Export out of reach: " << h.last_refusal().value_or("");
    EXPECT_TRUE(holds<M::StartExport>(start[0]));
    // Cancel is pressed at the same scroll position, so both buttons have to be in view together.
    EXPECT_TRUE(holds<M::CloseExportDialog>(export_messages(h.click<Message>("export_cancel")).at(0)));
}

}  // namespace
}  // namespace corvanta::app
