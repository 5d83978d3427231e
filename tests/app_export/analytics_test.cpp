/*
 * Checks the figures and property lists that describe an export: frame rate statistics, the
 * encoder failure text taken apart into fields, the payloads of a completed and a failed export,
 * and the removal of paths from error texts. The payload tests start from the state built by
 * finished_state, add an event and compare the resulting JSON object key by key, order included. A
 * value that is unknown is in some places a null and in others a key left out, and the tests pin
 * which of the two applies. Elapsed time is passed in or derived from a given instant, so no test
 * waits.
 */
#include <gtest/gtest.h>

#include "app/export_state/export_report.h"
#include "app/handlers/export_analytics.h"
#include "app/state/export_session_state.h"
#include "export/service/export_thread/output_container.h"
#include "export_fixture.h"

namespace corvanta::app {
namespace {

using namespace testing;
namespace progress = handlers::export_::progress;
using E = export_::service::ExportEvent;
using Clock = std::chrono::steady_clock;

TEST(ExportPerfFigures, PercentilesMinimumAndBuckets) {
    // Without samples there is no figure at all, not a zero that would look like a measured rate.
    EXPECT_FALSE(progress::percentile({}, 0.5f));
    EXPECT_FALSE(progress::min_fps({}));
    // Unsorted on purpose. Sorted they are 10, 20, 30, 40, and the position is the fraction times
    // 3, rounded to the nearest index, with no interpolation: 0.5 gives 1.5, so index 2 and the
    // value 30.
    const std::vector<float> four = {40, 10, 30, 20};
    EXPECT_EQ(progress::percentile(four, 0.5f), 30.0f);   // index 1.5 -> 2
    EXPECT_EQ(progress::percentile(four, 0.95f), 40.0f);  // index 2.85 -> 3
    EXPECT_EQ(progress::min_fps(four), 10.0f);
    EXPECT_EQ(progress::percentile(four, 1.5f), 40.0f);  // fractions are clamped to 0..1
    EXPECT_EQ(progress::percentile(four, -1.0f), 10.0f);
    EXPECT_EQ(four, (std::vector<float>{40, 10, 30, 20}));  // the record's samples are never reordered
    // One sample is the answer for every fraction, since the only index is 0.
    for (float f : {0.0f, 0.5f, 0.95f}) EXPECT_EQ(progress::percentile({7}, f), 7.0f);
    // The NaN stands first because a plain minimum search starting from it would keep it: every
    // comparison with NaN is false. It has to be skipped.
    EXPECT_EQ(progress::min_fps({NAN, 12, 9}), 9.0f);

    // Nearby rates share a bucket, so 25 counts as 24 and 29.97 as 30, while 50 is too far from
    // its neighbours and becomes "other". Zero, negative and NaN rates also end there instead of
    // failing.
    const std::pair<double, const char*> buckets[] = {{24, "24"}, {25, "24"},   {29.97, "30"},  {30, "30"},    {50, "other"},
                                                      {60, "60"}, {0, "other"}, {NAN, "other"}, {-24, "other"}};
    for (const auto& [fps, bucket] : buckets) EXPECT_EQ(progress::output_fps_bucket(fps), bucket) << fps;

    // 450 of 900 frames is 50 percent. A total of zero gives 0 without dividing, and 1000 of 100,
    // which would be 1000 percent, stops at 255, the largest value of an unsigned byte.
    EXPECT_EQ(progress::percent_reached(450, 900), 50);
    EXPECT_EQ(progress::percent_reached(5, 0), 0);
    EXPECT_EQ(progress::percent_reached(1000, 100), 255);
}

TEST(EncoderFailureReport, ParsesTheCascadeTextOurEncoderProduces) {
    using export_::service::export_thread::job::EncoderAttempt;
    // The text comes from the function that writes the real message, so a change of its wording
    // that the parser does not follow breaks this test. The prefix is added because the parser
    // must accept the message with it as well as without, as the next case does.
    const std::string text =
        "Encoding error: " +
        export_::service::export_thread::job::encoder_failure_message(
            {{"h264_nvenc", "Cannot load libcuda.so.1"}, {"h264_amf", "Encoder not found"}}, ExportFormat::Mp4H264);
    json::Value p = json::Value::object();
    progress::encoder_failure_report(p, text);
    // The two Media Foundation flags are present even when neither encoder was tried, whereas
    // their detail keys appear only when one was.
    EXPECT_EQ(keys_of(p), (std::vector<std::string>{"attempted_encoders", "attempted_encoder_names", "attempted_encoder_count",
                                                    "attempted_encoder_errors", "failed_encoder_name", "failed_encoder_error",
                                                    "h264_mf_attempted", "hevc_mf_attempted"}));
    EXPECT_EQ(p.find("attempted_encoder_count")->as_uint(), 2u);
    // The encoder reported as failed is the last one in the list, since the attempts are listed in
    // the order they were made.
    EXPECT_EQ(p.find("failed_encoder_name")->as_string(), "h264_amf");
    EXPECT_EQ(p.find("failed_encoder_error")->as_string(), "Encoder not found");  // the hint sentence is not part of it
    EXPECT_FALSE(p.find("h264_mf_attempted")->as_bool());
    EXPECT_FALSE(p.find("hevc_mf_attempted")->as_bool());

    // A software attempt in the list gives the "No compatible" heading.
    const std::string sw = export_::service::export_thread::job::encoder_failure_message(
        {{"h264_vaapi", "No device"}, {"libx264", "Invalid argument"}}, ExportFormat::Mp4H264);
    json::Value q = json::Value::object();
    progress::encoder_failure_report(q, sw);
    EXPECT_EQ(q.find("failed_encoder_name")->as_string(), "libx264");
    EXPECT_EQ(q.find("failed_encoder_error")->as_string(), "Invalid argument");
}

TEST(EncoderFailureReport, MediaFoundationDetailsAndMessagesThatAddNothing) {
    json::Value p = json::Value::object();
    // The list runs from "Tried: " to ". On " and is cut at the semicolons into three pieces. Each
    // piece is split at ": " into a name and an error, and the spaces around them are trimmed.
    progress::encoder_failure_report(
        p, "No hardware encoder available. Tried: h264_mf: The PARAMETER is Incorrect ; broken piece; hevc_mf: x. On Windows");
    EXPECT_TRUE(p.find("h264_mf_attempted")->as_bool());
    // The phrase is recognised whatever its capitals, while the error text itself is kept as it
    // was written. The error "x" of the other encoder does not contain it, so that flag is present
    // and false.
    EXPECT_TRUE(p.find("h264_mf_error_invalid_argument")->as_bool());
    EXPECT_EQ(p.find("h264_mf_error")->as_string(), "The PARAMETER is Incorrect");
    EXPECT_EQ(p.find("h264_mf_expected_pixel_format")->as_string(), "yuv420p");
    EXPECT_FALSE(p.find("hevc_mf_error_invalid_argument")->as_bool());
    EXPECT_EQ(p.find("attempted_encoder_count")->as_uint(), 2u);  // the piece without ": " is skipped

    // The report leaves the object untouched unless it has both the known heading and at least one
    // name and error pair. The first two have no list, the third has a list under another heading,
    // and the last has a list whose only piece cannot be split.
    const char* nothing[] = {
        "short",
        "Encoding error: No hardware encoder",
        "Encoding error: Something else entirely. Tried: a: b",
        "No hardware encoder available. Tried: only a piece without separator",
    };
    for (const char* m : nothing) {
        json::Value v = json::Value::object();
        progress::encoder_failure_report(v, m);
        EXPECT_TRUE(v.as_object().empty()) << m;
    }
    json::Value whole = json::Value::object();
    progress::encoder_failure_report(whole, "No hardware encoder available. Tried: a: b; c: d. e");
    // A full stop alone does not end the list, because encoder errors may contain one; only ". On
    // " does.
    EXPECT_EQ(whole.find("failed_encoder_error")->as_string(), "d. e");  // no ". On ": the rest is the list
}

TEST(SourceVideoProperties, OnlyWhatTheDiagnosticsHold) {
    export_::SourceVideoDiagnostics d;
    d.source_codec = "h264";
    json::Value p = json::Value::object();
    progress::source_video_properties(p, d);
    EXPECT_EQ(keys_of(p), std::vector<std::string>{"source_codec"});
    // An absent record adds nothing and leaves the keys already there alone, so the count stays at
    // one.
    progress::source_video_properties(p, std::nullopt);
    progress::stage_timing_properties(p, std::nullopt);
    EXPECT_EQ(p.as_object().size(), 1u);
}

// A state with one 60 second clip and known performance figures, shared by both payload tests. The
// flag decides whether the export dialog is still open, because several properties are taken from
// it and drop out once it is closed.
AppState finished_state(bool dialog_open) {
    AppState s = base_state();
    s.document.timeline.clips.push_back(clip_at(0, 60));
    set_timeline(s, 60);
    if (dialog_open) s.export_session.dialog = ExportDialogState{};
    s.export_session.perf.fps_samples = {10, 20, 30, 40};
    // Two units of 1,048,576 bytes, so that the derived peak_rss_mb comes out as exactly 2.
    s.export_session.perf.peak_rss_bytes = 2 * 1048576;
    s.export_session.perf.encode_ms = 900;
    return s;
}

TEST(ExportCompletedPayload, KeyOrderAndValueRules) {
    AppState s = finished_state(true);
    E::Completed e;
    e.elapsed_seconds = 30;
    e.average_fps = 60;
    e.total_frames = 1800;
    e.frames_encoded = 1800;
    e.encoder = "libx264";
    e.width = 1920;
    e.height = 1080;
    e.file_size_bytes = 30'000'000;
    const json::Value p = progress::export_completed_properties(s, e);
    // The vectors are compared in order, so adding, dropping or moving a property means changing
    // this list too.
    EXPECT_EQ(keys_of(p), (std::vector<std::string>{"duration_seconds",
                                                    "average_fps",
                                                    "total_frames",
                                                    "frames_encoded",
                                                    "encoder_name",
                                                    "output_resolution",
                                                    "output_fps_bucket",
                                                    "source_resolution",
                                                    "source_fps",
                                                    "clip_count",
                                                    "overlay_count",
                                                    "has_map",
                                                    "has_segments",
                                                    "has_telemetry",
                                                    "telemetry_track_count",
                                                    "aspect_ratio",
                                                    "file_size_mb",
                                                    "export_graphics_backend_preference",
                                                    "source_duration_seconds",
                                                    "realtime_ratio",
                                                    "file_size_mb_per_minute",
                                                    "p50_fps",
                                                    "p95_fps",
                                                    "min_fps",
                                                    "peak_rss_bytes",
                                                    "peak_rss_mb",
                                                    "encode_ms",
                                                    "tiles_requested",
                                                    "tiles_fetched",
                                                    "tiles_failed",
                                                    "tiles_skip_reason",
                                                    "format",
                                                    "format_name",
                                                    "overlay_only",
                                                    "quality",
                                                    "hw_accel",
                                                    "custom_bitrate"}));
    EXPECT_EQ(p.find("output_resolution")->as_string(), "1920x1080");
    // The 60 seconds of source were exported in 30, so the export ran at twice real time.
    EXPECT_DOUBLE_EQ(p.find("realtime_ratio")->as_double(), 2.0);
    // 30,000,000 bytes count as 30 MB here, in decimal units, over one minute of source. The
    // memory figure below divides by 1,048,576 instead, so the two must not share a conversion.
    EXPECT_DOUBLE_EQ(p.find("file_size_mb_per_minute")->as_double(), 30.0);
    EXPECT_DOUBLE_EQ(p.find("peak_rss_mb")->as_double(), 2.0);
    EXPECT_EQ(p.find("p50_fps")->as_double(), 30.0);
    // This key and the next stay in the payload with a null, unlike the realtime ratio, which is
    // left out when it cannot be computed.
    EXPECT_TRUE(p.find("custom_bitrate")->is_null());
    EXPECT_TRUE(p.find("tiles_skip_reason")->is_null());
    // The bucket is not derived from the measured average of 60 in the event; it follows the
    // output rate chosen in the dialog, which is why it becomes "other" below once the dialog is
    // gone.
    EXPECT_EQ(p.find("output_fps_bucket")->as_string(), "30");

    // With no elapsed time the ratio would be a division by zero, so the key is dropped.
    e.elapsed_seconds = 0;
    EXPECT_FALSE(progress::export_completed_properties(s, e).find("realtime_ratio"));

    const json::Value closed = progress::export_completed_properties(finished_state(false), e);
    for (const char* k : {"format", "source_duration_seconds", "realtime_ratio", "file_size_mb_per_minute"})
        EXPECT_FALSE(closed.find(k)) << k;
    // Flags about the project stay present and false without a dialog.
    EXPECT_FALSE(closed.find("has_map")->as_bool());
    EXPECT_EQ(closed.find("output_fps_bucket")->as_string(), "other");
}

TEST(ExportFailedPayload, KeyOrderProgressAndRedactedError) {
    AppState s = finished_state(true);
    // Current and total frames come from the run status, as the failure event carries none: 450 of
    // 900 gives the 50 percent expected below.
    s.export_session.status = ExportRunStatus::Running{std::nullopt, 450, 900};
    const auto now = Clock::now();
    // The start is set relative to the same instant that is passed to the function, so the elapsed
    // time is 30 seconds however slowly the test runs.
    s.export_session.perf.encode_start = now - std::chrono::seconds(30);
    E::Failed e{"Failed to create output file: /home/ann/Videos/ride.mp4: Permission denied", std::string("libx264"),
                std::pair<std::uint32_t, std::uint32_t>{1920, 1080}, export_::service::ExportFailureStage::Mux};
    const json::Value p = progress::export_failed_properties(s, e, std::string("abc"), now);
    EXPECT_EQ(keys_of(p), (std::vector<std::string>{"error",
                                                    "current_frame",
                                                    "total_frames",
                                                    "progress_percent",
                                                    "encoder_name",
                                                    "output_resolution",
                                                    "output_fps_bucket",
                                                    "source_resolution",
                                                    "source_fps",
                                                    "clip_count",
                                                    "overlay_count",
                                                    "has_map",
                                                    "has_segments",
                                                    "has_telemetry",
                                                    "telemetry_track_count",
                                                    "aspect_ratio",
                                                    "export_graphics_backend_preference",
                                                    "error_stage",
                                                    "sentry_event_id",
                                                    "source_duration_seconds",
                                                    "realtime_ratio",
                                                    "p50_fps",
                                                    "p95_fps",
                                                    "min_fps",
                                                    "peak_rss_bytes",
                                                    "peak_rss_mb",
                                                    "encode_ms",
                                                    "format",
                                                    "format_name",
                                                    "quality",
                                                    "overlay_only",
                                                    "hw_accel",
                                                    "include_map",
                                                    "custom_bitrate"}));
    // Only the path is replaced; the operation before it and the reason after it survive, as they
    // are what makes the report useful.
    EXPECT_EQ(p.find("error")->as_string(), "Failed to create output file: <path>: Permission denied");
    EXPECT_EQ(p.find("progress_percent")->as_uint(), 50u);
    // The ratio sets the whole 60 seconds of source against the 30 elapsed and is not scaled by
    // the half that was done, which would give 1.0.
    EXPECT_NEAR(p.find("realtime_ratio")->as_double(), 2.0, 0.01);

    // Only a running export reports its frames. The paused status holds the same 450 and 900, yet
    // both keys become null and the percentage 0.
    s.export_session.status = ExportRunStatus::Paused{450, 900};
    const json::Value paused = progress::export_failed_properties(s, e, std::nullopt, now);
    EXPECT_TRUE(paused.find("current_frame")->is_null());
    EXPECT_TRUE(paused.find("total_frames")->is_null());
    EXPECT_EQ(paused.find("progress_percent")->as_uint(), 0u);
    // Without an event id the key is missing, not null.
    EXPECT_FALSE(paused.find("sentry_event_id"));
}

TEST(RedactFreeText, PathsAndQuotedNamesBecomePlaceholders) {
    const std::pair<const char*, const char*> cases[] = {
        {"Video file not found: \"ride.mp4\". The file may have been moved",
         "Video file not found: \"<file>\". The file may have been moved"},
        {"cannot open /tmp/my rides/a b.mp4, sorry", "cannot open <path>, sorry"},
        {"(/x/y.mp4) and '/z'", "(<path>) and '<path>'"},
        {"Encoding error: libx264: Invalid argument", "Encoding error: libx264: Invalid argument"},
        {"at ~/Videos/x.mov.", "at <path>."},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(progress::redact_free_text(in), out) << in;
}

}  // namespace
}  // namespace corvanta::app
