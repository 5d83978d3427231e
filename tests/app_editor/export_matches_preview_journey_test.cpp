// The export is the preview. A grey clip and a ride that moves are opened in the editor as a user
// opens them; the preview's canvas is drawn at three playheads set through the header's time field;
// File > Export Video... and the dialog's Export button write the file; its frames at the same
// instants are set beside the preview's pictures element by element: the route maps' markers, the
// graphs' progress and every readout's value agree up to what scaling and encoding change.
#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <thread>

#include "app/state/export_session_state.h"
#include "common/review_png.h"
#include "compositor/lottie/canvas_player.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "export_driving.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayType;

constexpr int kW = 1280, kH = 720;  // the export's size (720p)
constexpr int kSeconds = 4;
constexpr int kFps = 30;
constexpr std::uint8_t kGrey = 0x40;

// RGB rows, top first.
struct Picture {
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* at(int x, int y) const { return &rgb[(std::size_t(y) * kW + x) * 3]; }
};

// A ride that speeds up from 4 m/s by 2 m/s every second along a quarter circle, its heart rate,
// power, cadence and height rising with it: every readout and marker moves from frame to frame.
fs::path moving_ride(const std::string& name, std::optional<telemetry::SportType> sport) {
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    constexpr double kRadius = 120.0, kMetresPerDegree = 111'320.0;
    for (int i = 0; i <= 12; ++i) {
        const double t = i, d = 4 * t + t * t, angle = d / kRadius;
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 46.0 + kRadius * (1 - std::cos(angle)) / kMetresPerDegree;
        p.longitude = 7.0 + kRadius * std::sin(angle) / (kMetresPerDegree * std::cos(46.0 * M_PI / 180));
        p.elevation_m = 500.0 + d / 4;
        p.speed_mps = 4 + 2 * t;
        p.heart_rate_bpm = static_cast<std::uint8_t>(100 + 6 * i);
        p.power_w = static_cast<std::uint16_t>(150 + 25 * i);
        p.cadence_rpm = static_cast<std::uint8_t>(70 + 3 * i);
        points.push_back(p);
    }
    auto track = telemetry::TelemetryTrack::from_points(std::move(points));
    track.sport = sport;
    auto text = telemetry::export_::write_gpx(track);
    const fs::path out = test_home() / name;
    std::ofstream(out) << *text;
    return out;
}

// What the preview's canvas layers paint now, drawn at the export's size over the clip's grey.
std::optional<Picture> preview_picture(Driver& d) {
    std::vector<float> rgb(std::size_t(kW) * kH * 3, float(kGrey));
    int layers = 0;
    const auto lay_over = [&](std::string_view id) {
        ui::Node* layer = d.find(id);
        if (!layer || !layer->canvas) return false;
        std::vector<std::uint8_t> px(std::size_t(kW) * kH * 4);  // premultiplied B, G, R, A
        ui::PixelBuffer buf{px.data(), kW, kH, kW * 4, 1};
        layer->canvas->draw(layer->canvas->create_state(), buf, {float(kW), float(kH)}, std::nullopt, ui::Theme{});
        for (std::size_t i = 0; i < std::size_t(kW) * kH; ++i) {
            const float a = px[i * 4 + 3] / 255.0f;
            for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = px[i * 4 + 2 - c] + rgb[i * 3 + c] * (1 - a);
        }
        ++layers;
        return true;
    };
    for (int run = 0; lay_over(fmt::format("preview.run.{}", run)); ++run) {}
    lay_over("preview.animations");
    if (layers == 0) return std::nullopt;
    Picture p;
    p.rgb.resize(rgb.size());
    for (std::size_t i = 0; i < rgb.size(); ++i) p.rgb[i] = std::uint8_t(std::clamp(std::lround(rgb[i]), 0L, 255L));
    return p;
}

// Frame n of the written file (or of the folder of pictures) at the export's size; an overlay-only
// frame laid over the grey.
Picture exported_frame(const fs::path& file, int n, bool alpha) {
    fs::path input = file;
    if (fs::is_directory(file)) {
        std::vector<fs::path> pictures;
        for (const auto& e : fs::directory_iterator(file))
            if (e.path().extension() == ".png") pictures.push_back(e.path());
        std::sort(pictures.begin(), pictures.end());
        if (std::size_t(n) >= pictures.size()) return {};
        input = pictures[std::size_t(n)];
        n = 0;
    }
    auto r = platform::run_process({"ffmpeg", "-v", "error", "-i", input.string(), "-vf",
                                    fmt::format("select=eq(n\\,{}),scale={}:{}", n, kW, kH), "-frames:v", "1", "-f", "rawvideo",
                                    "-pix_fmt", alpha ? "rgba" : "rgb24", "-"});
    Picture p;
    if (!r || r->exit_code != 0) return p;
    const std::string& s = r->stdout_text;
    if (!alpha) {
        p.rgb.assign(s.begin(), s.end());
        return p;
    }
    if (s.size() != std::size_t(kW) * kH * 4) return p;
    p.rgb.resize(std::size_t(kW) * kH * 3);
    for (std::size_t i = 0; i < std::size_t(kW) * kH; ++i) {
        const int a = static_cast<unsigned char>(s[i * 4 + 3]);
        for (int c = 0; c < 3; ++c)
            p.rgb[i * 3 + c] = std::uint8_t((static_cast<unsigned char>(s[i * 4 + c]) * a + kGrey * (255 - a) + 127) / 255);
    }
    return p;
}

bool near_colour(const std::uint8_t* a, const std::uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 90;
}

// Pixels of the region in either picture with no pixel of a like colour within one step in the
// other: what a pixel's shift in scaling and the encoder's blur leave out, a moved marker, a
// longer trail or another digit do not.
int unmatched(const Picture& a, const Picture& b, Region r) {
    const auto one_way = [&](const Picture& p, const Picture& q) {
        int n = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        const int u = std::clamp(x + dx, 0, kW - 1), v = std::clamp(y + dy, 0, kH - 1);
                        found = near_colour(p.at(x, y), q.at(u, v));
                    }
                n += !found;
            }
        return n;
    };
    return one_way(a, b) + one_way(b, a);
}

// Pixels of the region that are not the clip's grey.
int drawn(const Picture& p, Region r) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const auto* q = p.at(x, y);
            n += std::abs(q[0] - kGrey) + std::abs(q[1] - kGrey) + std::abs(q[2] - kGrey) > 60;
        }
    return n;
}

// Both pictures side by side, for a person to look at (only with CORVANTA_TEST_PNG_DIR set).
void review(const std::string& name, const Picture& left, const Picture& right) {
    const auto path = corvanta::testing::review_png_path(name);
    if (!path || left.rgb.size() != right.rgb.size()) return;
    const int w = 2 * kW + 16;
    std::vector<std::uint8_t> rgba(std::size_t(w) * kH * 4, 255);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 3; ++c) {
                rgba[(std::size_t(y) * w + x) * 4 + c] = left.at(x, y)[c];
                rgba[(std::size_t(y) * w + kW + 16 + x) * 4 + c] = right.at(x, y)[c];
            }
    corvanta::testing::write_premultiplied_png(*path, rgba, w, kH);
}

struct Shown {
    std::string name;
    Region box;
};

// The visible elements of the document's layout in the export's frame.
std::vector<Shown> shown_elements(const AppState& s) {
    std::vector<Shown> out;
    for (const auto& e : s.document.overlay.layout.elements) {
        if (!e.visible || e.opacity <= 0) continue;
        const auto rect = e.pixel_rect(kW, kH, std::nullopt, std::nullopt);
        const Region r{std::max(0, int(rect.x) - 2), std::max(0, int(rect.y) - 2), std::min(kW, int(rect.x + rect.w) + 2),
                       std::min(kH, int(rect.y + rect.h) + 2)};
        if (r.x0 < r.x1 && r.y0 < r.y1) out.push_back({std::string(compositor::layout::display_name(e.overlay_type)), r});
    }
    return out;
}

// The overlays follow the player at most every 66 ms of the wall clock: the next poll of the player
// after that brings the canvas to the playhead.
void let_overlays_follow(Driver& d) {
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    d.advance(std::chrono::milliseconds(120), std::chrono::milliseconds(20));
}

void set_playhead(Driver& d, double t) {
    ASSERT_TRUE(d.click("header.playhead"));
    ASSERT_TRUE(d.click("header.timecode_input"));
    for (int i = 0; i < 12; ++i) d.key(ui::keys::Backspace);  // the field opens with the playhead's time
    d.type(fmt::format("{:.4f}", t));
    d.key(ui::keys::Return);
    let_overlays_follow(d);
    ASSERT_NEAR(d.state().playhead_time, t, 1e-9);
    ASSERT_NEAR(d.state().overlay_canvas.current_time, t, 1e-9);
}

struct Case {
    const char* name;
    std::optional<telemetry::SportType> ride;  // none: the clip alone
    const char* overlay_format = nullptr;      // the overlay-only format picked in the dialog
    // The In/Out range set with its keys (none: the whole clip) and the frames of the file looked
    // at, counted from the range's start.
    std::optional<std::pair<double, double>> in_out = std::nullopt;
    std::array<int, 3> frames = {15, 60, 105};  // 0.5 s, 2.0 s and 3.5 s
};

class ExportMatchesPreview : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        menu::reset_menu_slots_for_test();
        // As the program's start does.
        compositor::renders::register_readout_renders();
        compositor::renders::register_canvas_editing_routines();
        compositor::lottie::register_lottie_player();
    }
    void TearDown() override { menu::reset_menu_slots_for_test(); }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_P(ExportMatchesPreview, ThreeFramesOfTheFileAreThePreviewAtTheirInstants) {
    const Case& c = GetParam();
    const fs::path clip = grey_clip("export_matches_preview.mp4", kSeconds);
    ASSERT_FALSE(clip.empty());
    opener->duration = kSeconds;
    opener->width = 640, opener->height = 360;
    opener->log->media_time = 0.0;
    JourneyStart start;
    const fs::path folder = test_home() / fmt::format("matches_preview_{}", c.name);
    fs::remove_all(folder);
    start.preferences = [folder](preferences::AppPreferences& p) {
        remember_quick_export(p, folder);
        p.export_.last_settings->quality_level = ExportQualityLevel::Maximum;  // sharp digits
    };
    JourneyDriver d(journey_editor(opener, start));
    zenity.answer_video(clip);
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.timeline.clips.empty(); }));
    if (c.ride) {
        zenity.answer_telemetry(moving_ride(fmt::format("matches_preview_{}.gpx", c.name), *c.ride));
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    }
    const auto elements = shown_elements(d.state());
    // The sport's default layout shows its route map; without a ride no map shows.
    const char* map = !c.ride ? nullptr : *c.ride == telemetry::SportType::Motorsport ? "Track Map" : "Route Map";
    for (const char* kind : {"Route Map", "Track Map"}) {
        const bool shown = std::any_of(elements.begin(), elements.end(), [&](const Shown& e) { return e.name == kind; });
        EXPECT_EQ(shown, map && std::string_view(map) == kind) << kind;
    }
    double start_at = 0;
    if (c.in_out) {
        set_playhead(d, c.in_out->first);
        press(d, 'i');
        set_playhead(d, c.in_out->second);
        press(d, 'o');
        ASSERT_NEAR(d.state().document.in_point, c.in_out->first, 1e-9);
        ASSERT_NEAR(d.state().document.out_point, c.in_out->second, 1e-9);
        start_at = c.in_out->first;
    }

    std::vector<Picture> previews;
    for (const int n : c.frames) {
        set_playhead(d, start_at + double(n) / kFps);
        auto p = preview_picture(d);
        ASSERT_TRUE(p) << "the preview has no canvas layer";
        previews.push_back(std::move(*p));
    }
    if (c.ride) {
        // The ride moves: its maps and its elevation profile change from the first picture to the last.
        for (const char* kind : {"Route Map", "Elevation Profile", "Track Map"}) {
            for (const auto& e : elements) {
                if (e.name != kind) continue;
                EXPECT_GT(unmatched(previews[0], previews[2], e.box), 40) << kind << " does not move";
            }
        }
    }

    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    if (c.overlay_format) {
        ASSERT_TRUE(choose(d, "export_format", c.overlay_format));
    }
    ASSERT_TRUE(d.state().export_session.dialog);
    EXPECT_EQ(d.state().export_session.dialog->use_trim_points, c.in_out.has_value()) << "the dialog exports the range";
    const fs::path file = export_from_dialog(d);
    ASSERT_FALSE(file.empty());

    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        SCOPED_TRACE(fmt::format("frame {}", c.frames[i]));
        const Picture exported = exported_frame(file, c.frames[i], c.overlay_format != nullptr);
        ASSERT_EQ(exported.rgb.size(), std::size_t(kW) * kH * 3);
        review(fmt::format("matches_preview_{}_{}.png", c.name, c.frames[i]), previews[i], exported);
        // Nothing drawn in one that the other leaves grey, anywhere in the frame.
        EXPECT_LT(std::abs(drawn(previews[i], {0, 0, kW, kH}) - drawn(exported, {0, 0, kW, kH})),
                  std::max(200, drawn(previews[i], {0, 0, kW, kH}) / 20));
        for (const auto& e : elements) {
            const int area = (e.box.x1 - e.box.x0) * (e.box.y1 - e.box.y0);
            EXPECT_LE(unmatched(previews[i], exported, e.box), 12 + area / 200) << e.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    DefaultLayouts, ExportMatchesPreview,
    ::testing::Values(Case{"cycling", telemetry::SportType::Cycling}, Case{"motorsport", telemetry::SportType::Motorsport},
                      Case{"no_telemetry", std::nullopt},
                      Case{"cycling_prores_4444", telemetry::SportType::Cycling, "Overlay Only - ProRes 4444 (Alpha)"},
                      Case{"cycling_png_sequence", telemetry::SportType::Cycling, "Overlay Only - PNG Sequence (Alpha)"},
                      // The route map trimmed to the range, its marker counted from the In point.
                      Case{"cycling_in_out", telemetry::SportType::Cycling, nullptr, std::pair{1.0, 3.0}, {15, 30, 45}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::app
