// ProRes exports, as a returning user whose last export was one starts them with Ctrl+E and the
// dialog's Export button: every frame header says BT.709, as the container's colour atom does.
#include <functional>
#include <gtest/gtest.h>
#include <utility>

#include "app/state/export_session_state.h"
#include "export_driving.h"
#include "menu_driving.h"
#include "preview_pictures.h"
#include "telemetry/importers/export.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

fs::path short_ride(const std::string& name) {
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < 30; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 46.0 + i * 0.00009;
        p.longitude = 7.0;
        p.elevation_m = 500.0 + i;
        p.heart_rate_bpm = static_cast<std::uint8_t>(120 + i);
        points.push_back(p);
    }
    auto text = telemetry::export_::write_gpx(telemetry::TelemetryTrack::from_points(std::move(points)));
    const fs::path out = test_home() / name;
    std::ofstream(out) << *text;
    return out;
}

// ffprobe's "key=value" lines of the first video stream's `entries`.
std::string probed(const fs::path& file, const std::string& entries) {
    auto r = platform::run_process(
        {"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", entries, "-of", "default=nw=1", file.string()});
    return r && r->exit_code == 0 ? r->stdout_text : std::string();
}

std::size_t count_of(const std::string& text, const std::string& line) {
    std::size_t n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

class ProResColourJourney : public ::testing::TestWithParam<project::ExportFormat> {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }

    // Opens the clip and a short ride through the views, as a returning user whose last export
    // was as `last_export` sets it, and exports with Ctrl+E and the dialog's Export button. Empty
    // when no file was made.
    fs::path export_clip(const fs::path& clip, const std::string& name, int seconds, std::pair<int, int> size,
                         std::function<void(preferences::AppPreferences&)> last_export) {
        zenity.answer_video(clip);
        zenity.answer_telemetry(short_ride(name + ".gpx"));
        opener->duration = seconds;
        opener->width = size.first, opener->height = size.second;
        const fs::path folder = test_home() / (name + "_exports");
        fs::remove_all(folder);
        JourneyStart start;
        start.preferences = [folder, last_export](preferences::AppPreferences& p) {
            remember_quick_export(p, folder);
            last_export(p);
        };
        JourneyDriver d(journey_editor(opener, start));
        if (!d.click("Open Video") || !run_until(d, [](const AppState& s) { return !s.document.timeline.clips.empty(); }) ||
            !click_menu(d, "File", "Import Telemetry...") ||
            !run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }))
            return {};
        press(d, 'e', true);
        if (!d.state().export_session.dialog) return {};
        return export_from_dialog(d);
    }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_P(ProResColourJourney, EveryFrameIsTaggedBt709AsTheContainerIs) {
    constexpr int kSeconds = 2;
    const fs::path clip = grey_clip("prores_colour.mp4", kSeconds);
    ASSERT_FALSE(clip.empty());
    const fs::path made =
        export_clip(clip, "prores_colour", kSeconds, {640, 360},
                    [format = GetParam()](preferences::AppPreferences& p) { p.export_.last_settings->format = format; });
    ASSERT_FALSE(made.empty());
    const std::string stream = probed(made, "stream=codec_name,color_primaries,color_transfer,color_space");
    EXPECT_EQ(count_of(stream, "codec_name=prores\n"), 1u) << stream;
    for (const char* tag : {"color_primaries=bt709\n", "color_transfer=bt709\n", "color_space=bt709\n"})
        EXPECT_EQ(count_of(stream, tag), 1u) << tag << stream;
    // Each frame header says the same.
    const std::string frames = probed(made, "frame=color_primaries,color_transfer,color_space");
    const std::size_t count = count_of(frames, "color_primaries=");
    EXPECT_EQ(count, std::size_t(kSeconds * 30));
    for (const char* tag : {"color_primaries=bt709\n", "color_transfer=bt709\n", "color_space=bt709\n"})
        EXPECT_EQ(count_of(frames, tag), count) << tag;
}

// A ProRes 422 file keeps the chroma of every row. The clip, recorded with the chroma of every
// pixel, holds a one-row red line and one-row stripes of red and blue; the 1080p file made from it
// (its overlays drawn over the picture) keeps the line red and the rows beside it grey, and each
// stripe its own colour. A file whose chroma is shared by row pairs gives the line's colour half to
// the row beside it and turns the stripes into one purple.
class ProResChromaRows : public ProResColourJourney {};

TEST_F(ProResChromaRows, AOneRowLineAndOneRowStripesKeepTheirColours) {
    constexpr int kSeconds = 1, kW = 1920, kH = 1080, kLine = 301, kStripes = 600, kStripeRows = 32;
    const fs::path clip = test_home() / "prores_chroma_rows.mov";
    if (!fs::exists(clip)) {
        // Red rows (230, 30, 30) on the clip's grey: the line, and the even rows of the stripes,
        // whose odd rows are blue (30, 30, 230).
        const std::string red =
            fmt::format("eq(Y,{})+between(Y,{},{})*eq(mod(Y,2),0)", kLine, kStripes, kStripes + kStripeRows - 1);
        const std::string blue = fmt::format("between(Y,{},{})*eq(mod(Y,2),1)", kStripes, kStripes + kStripeRows - 1);
        const std::string pattern = fmt::format(
            "color=c=0x404040:size={}x{}:rate=30,format=gbrp,geq=r='if({},230,if({},30,64))':g='if({}+{},30,64)':"
            "b='if({},230,if({},30,64))',scale=out_color_matrix=bt709:out_range=tv,format=yuv444p10le",
            kW, kH, red, blue, red, blue, blue, red);
        auto made = platform::run_process({"ffmpeg",
                                           "-v",
                                           "error",
                                           "-y",
                                           "-f",
                                           "lavfi",
                                           "-i",
                                           pattern,
                                           "-t",
                                           std::to_string(kSeconds),
                                           "-c:v",
                                           "prores_ks",
                                           "-profile:v",
                                           "4",
                                           "-colorspace",
                                           "bt709",
                                           "-color_primaries",
                                           "bt709",
                                           "-color_trc",
                                           "bt709",
                                           clip.string()});
        ASSERT_TRUE(made && made->exit_code == 0) << (made ? made->stderr_text : made.error().message);
    }
    const fs::path made = export_clip(clip, "prores_chroma_rows", kSeconds, {kW, kH}, [](preferences::AppPreferences& p) {
        p.export_.last_settings->format = project::ExportFormat::MovProRes;
        p.export_.last_settings->quality = project::ExportQuality::Medium1080p;
    });
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(probed(made, "stream=codec_name,width,height,pix_fmt"),
              "codec_name=prores\nwidth=1920\nheight=1080\npix_fmt=yuv422p10le\n");

    const Picture file = exported_frame(made, 15, false, kW, kH);
    ASSERT_EQ(file.rgb.size(), std::size_t(kW) * kH * 3);
    // Each row's mean red and blue over green across the frame's middle, where no overlay lies.
    struct Cast {
        double red, blue;
    };
    const auto cast = [&](int y) {
        double r = 0, b = 0;
        for (int x = 700; x < 1220; ++x) {
            const auto* p = file.at(x, y);
            r += p[0] - p[1];
            b += p[2] - p[1];
        }
        return Cast{r / 520, b / 520};
    };
    EXPECT_GT(cast(kLine).red, 120) << "the red line";
    for (const int y : {kLine - 2, kLine - 1, kLine + 1, kLine + 2, 200}) {
        EXPECT_LT(std::abs(cast(y).red), 20) << "grey row " << y;
        EXPECT_LT(std::abs(cast(y).blue), 20) << "grey row " << y;
    }
    // The stripes within the band, away from its edges.
    for (int y = kStripes + 4; y < kStripes + kStripeRows - 4; ++y) {
        const Cast c = cast(y);
        if (y % 2 == 0) {
            EXPECT_GT(c.red - c.blue, 100) << "red stripe " << y;
        } else {
            EXPECT_GT(c.blue - c.red, 100) << "blue stripe " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ProResColourJourney,
                         ::testing::Values(project::ExportFormat::MovProRes, project::ExportFormat::OverlayOnlyProRes4444),
                         [](const ::testing::TestParamInfo<project::ExportFormat>& info) {
                             return info.param == project::ExportFormat::MovProRes ? "MovProRes" : "OverlayOnlyProRes4444";
                         });

}  // namespace
}  // namespace corvanta::app
