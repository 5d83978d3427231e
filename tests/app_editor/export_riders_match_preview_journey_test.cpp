// Two riders on the route map, in the export as in the preview. A grey clip, a ride through File >
// Import Telemetry... and a second rider through Compare > Add Athletes; the default layout's
// route map draws both riders' routes and places. The preview is drawn at three playheads, the file
// written through File > Export Video..., and at the same instants each rider's marker in the file
// sits where the preview puts it.
#include <gtest/gtest.h>

#include "app/state/export_session_state.h"
#include "compositor/lottie/canvas_player.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "journey_steps.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

struct Spot {
    double x = 0, y = 0;
    int pixels = 0;
};

// The markers' white centres in the region: groups of near-white pixels, each at its middle.
std::vector<Spot> marker_centres(const Picture& p, Region r, int level) {
    std::vector<std::pair<int, int>> white;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const auto* q = p.at(x, y);
            if (q[0] >= level && q[1] >= level && q[2] >= level) white.emplace_back(x, y);
        }
    std::vector<std::vector<std::pair<int, int>>> groups;
    for (const auto& w : white) {
        auto near = std::find_if(groups.begin(), groups.end(), [&](const auto& g) {
            return std::any_of(g.begin(), g.end(), [&](const auto& o) {
                return std::abs(o.first - w.first) <= 2 && std::abs(o.second - w.second) <= 2;
            });
        });
        if (near == groups.end())
            groups.push_back({w});
        else
            near->push_back(w);
    }
    std::vector<Spot> out;
    for (const auto& g : groups) {
        if (g.size() < 3) continue;  // a stray pixel of a line's edge
        Spot s;
        for (const auto& [x, y] : g) s.x += x, s.y += y;
        s.pixels = int(g.size());
        s.x /= s.pixels, s.y /= s.pixels;
        out.push_back(s);
    }
    return out;
}

struct Match {
    int dx = 0, dy = 0;
    double difference = 0;  // mean over the patch's pixels and channels
};

// Where the patch of `a` around `at` lies in `b`, searched up to `reach` pixels off: the offset of
// the least difference.
Match find_patch(const Picture& a, const Picture& b, const Spot& at, int half, int reach) {
    const int cx = int(std::lround(at.x)), cy = int(std::lround(at.y));
    Match best{0, 0, 1e9};
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            double sum = 0;
            int n = 0;
            for (int y = cy - half; y <= cy + half; ++y)
                for (int x = cx - half; x <= cx + half; ++x) {
                    const int u = x + dx, v = y + dy;
                    if (x < 0 || y < 0 || x >= kW || y >= kH || u < 0 || v < 0 || u >= kW || v >= kH) continue;
                    for (int c = 0; c < 3; ++c) sum += std::abs(a.at(x, y)[c] - b.at(u, v)[c]);
                    n += 3;
                }
            const double mean = n ? sum / n : 1e9;
            if (mean < best.difference) best = {dx, dy, mean};
        }
    return best;
}

// Each marker of the preview, with what lies around it, is found in the file where it is.
void expect_markers_in_file(const Picture& preview, const Picture& exported, const std::vector<Spot>& markers) {
    for (const auto& m : markers) {
        const auto found = find_patch(preview, exported, m, 7, 10);
        EXPECT_LE(std::abs(found.dx) + std::abs(found.dy), 1) << "the marker at " << m.x << "," << m.y << " moved";
        // The encoder's blur leaves about 10 of 255 over a patch; a marker missing from it, above 30.
        EXPECT_LT(found.difference, 20.0) << "the marker at " << m.x << "," << m.y << " is not in the file";
    }
}

// The widest distance between two of the markers.
double spread(const std::vector<Spot>& markers) {
    double apart = 0;
    for (const auto& a : markers)
        for (const auto& b : markers) apart = std::max(apart, std::hypot(a.x - b.x, a.y - b.y));
    return apart;
}

struct Case {
    const char* name;
    const char* overlay_format = nullptr;  // the overlay-only format picked in the dialog
};

class ExportRidersMatchPreview : public ExportJourney<Case> {
protected:
    // The clip opened and its ride imported through the window, with other riders allowed.
    std::unique_ptr<JourneyDriver> open_with_ride(const std::string& home, const fs::path& clip, const fs::path& ride) {
        JourneyStart start = export_start(kSeconds, test_home() / home,
                                          [](preferences::AppPreferences& p) { p.labs.multi_track_telemetry = true; });
        auto d = std::make_unique<JourneyDriver>(journey_editor(opener, start));
        open_clip_and_ride(*d, zenity, clip, ride);
        return d;
    }

    // Another rider added from the Compare rail; the map then draws both routes.
    void compare_with(JourneyDriver& d, const fs::path& ride) {
        zenity.answer_telemetry(ride);
        ASSERT_TRUE(d.click("rail_Compare"));
        ASSERT_TRUE(d.click("Add Athletes"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) {
            return s.document.track_manager.entries.size() == 2 && s.overlay_canvas.rider_routes.size() == 2;
        }));
    }

    // The preview's overlay canvas at each playhead time; fewer pictures when a layer is missing.
    static std::vector<Picture> previews_at(JourneyDriver& d, const std::vector<double>& times) {
        std::vector<Picture> previews;
        for (const double t : times) {
            set_playhead(d, t);
            auto p = preview_picture(d);
            if (!p) break;
            previews.push_back(std::move(*p));
        }
        return previews;
    }

    // File > Export Video... in the case's form, of the whole timeline or of the In/Out range.
    static fs::path export_case(JourneyDriver& d, const Case& c, bool selected_range) {
        if (!click_menu(d, "File", "Export Video...")) return {};
        if (c.overlay_format && !choose(d, "export_format", c.overlay_format)) return {};
        if (selected_range && !d.click("Selected range")) return {};
        return export_from_dialog(d);
    }
};

TEST_P(ExportRidersMatchPreview, BothRidersMarkersAreWhereThePreviewPutsThem) {
    const Case& c = GetParam();
    const fs::path clip = grey_clip("export_matches_preview.mp4", kSeconds);
    ASSERT_FALSE(clip.empty());
    auto driver = open_with_ride(fmt::format("riders_match_preview_{}", c.name), clip,
                                 moving_ride(fmt::format("riders_{}_own.gpx", c.name), telemetry::SportType::Cycling));
    JourneyDriver& d = *driver;
    if (HasFatalFailure()) return;
    // The other rider keeps 12 m/s: metres ahead of the first at every frame looked at, on the
    // stretch of route the clip covers (the map is cut to it).
    compare_with(d, moving_ride(fmt::format("riders_{}_other.gpx", c.name), telemetry::SportType::Cycling, 12));
    if (HasFatalFailure()) return;

    const auto elements = shown_elements(d.state());
    const auto map = std::find_if(elements.begin(), elements.end(), [](const Shown& e) { return e.name == "Route Map"; });
    ASSERT_NE(map, elements.end()) << "the default layout shows its route map";

    const std::array<int, 3> frames = {15, 60, 105};  // 0.5 s, 2.0 s and 3.5 s
    std::vector<double> times;
    for (const int n : frames) times.push_back(double(n) / kFps);
    const std::vector<Picture> previews = previews_at(d, times);
    ASSERT_EQ(previews.size(), frames.size()) << "the preview has no canvas layer";
    const fs::path file = export_case(d, c, false);
    ASSERT_FALSE(file.empty());

    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(fmt::format("frame {}", frames[i]));
        const Picture exported = exported_frame(file, frames[i], c.overlay_format != nullptr);
        ASSERT_EQ(exported.rgb.size(), std::size_t(kW) * kH * 3);
        review(fmt::format("riders_match_preview_{}_{}.png", c.name, frames[i]), previews[i], exported);
        const auto shown = marker_centres(previews[i], map->box, 240);
        // The preview shows both riders apart: the one who keeps 12 m/s is ahead.
        ASSERT_GE(shown.size(), 2u);
        EXPECT_GT(spread(shown), 8.0) << "the riders' markers overlap in the preview";
        expect_markers_in_file(previews[i], exported, shown);
        const auto& b = map->box;
        const int area = (b.x1 - b.x0) * (b.y1 - b.y0);
        EXPECT_LE(unmatched(previews[i], exported, b), 12 + area / 200);
    }
}

// With In/Out set the route map is cut to the range, and a compared rider is cut and counted with
// it: a second rider who rode the very ride (a copy of its file) stands on the ride's own marker,
// in the preview and in the file, at every instant looked at.
TEST_P(ExportRidersMatchPreview, WithInAndOutTheSameRideStandsOnTheRidersOwnMarker) {
    const Case& c = GetParam();
    const fs::path clip = grey_clip("export_matches_preview.mp4", kSeconds);
    ASSERT_FALSE(clip.empty());
    const fs::path own = moving_ride(fmt::format("riders_range_{}_own.gpx", c.name), telemetry::SportType::Cycling);
    const fs::path twin = test_home() / fmt::format("riders_range_{}_twin.gpx", c.name);
    fs::copy_file(own, twin, fs::copy_options::overwrite_existing);
    auto driver = open_with_ride(fmt::format("riders_range_{}", c.name), clip, own);
    JourneyDriver& d = *driver;
    if (HasFatalFailure()) return;
    compare_with(d, twin);
    if (HasFatalFailure()) return;
    set_playhead(d, 1.0);
    press(d, 'i');
    set_playhead(d, 3.5);
    press(d, 'o');
    ASSERT_NEAR(d.state().document.in_point, 1.0, 1e-9);
    ASSERT_NEAR(d.state().document.out_point, 3.5, 1e-9);

    const auto elements = shown_elements(d.state());
    const auto map = std::find_if(elements.begin(), elements.end(), [](const Shown& e) { return e.name == "Route Map"; });
    ASSERT_NE(map, elements.end()) << "the default layout shows its route map";

    const std::vector<double> instants = {1.5, 2.5, 3.3};
    const std::vector<Picture> previews = previews_at(d, instants);
    ASSERT_EQ(previews.size(), instants.size()) << "the preview has no canvas layer";
    const fs::path file = export_case(d, c, true);
    ASSERT_FALSE(file.empty());

    for (std::size_t i = 0; i < instants.size(); ++i) {
        SCOPED_TRACE(fmt::format("at {} s", instants[i]));
        // The file starts at the In point.
        const int frame = int(std::lround((instants[i] - 1.0) * kFps));
        const Picture exported = exported_frame(file, frame, c.overlay_format != nullptr);
        ASSERT_EQ(exported.rgb.size(), std::size_t(kW) * kH * 3);
        review(fmt::format("riders_range_{}_{}.png", c.name, frame), previews[i], exported);
        const auto shown = marker_centres(previews[i], map->box, 240);
        ASSERT_FALSE(shown.empty()) << "the preview shows no marker";
        EXPECT_LE(spread(shown), 2.0) << "the preview puts the same ride's two riders apart";
        expect_markers_in_file(previews[i], exported, shown);
        const auto& b = map->box;
        EXPECT_LE(unmatched(previews[i], exported, b), 12 + (b.x1 - b.x0) * (b.y1 - b.y0) / 200);
    }
}

INSTANTIATE_TEST_SUITE_P(TwoRiders, ExportRidersMatchPreview,
                         ::testing::Values(Case{"mp4"}, Case{"prores_4444", "Overlay Only - ProRes 4444 (Alpha)"},
                                           Case{"png_sequence", "Overlay Only - PNG Sequence (Alpha)"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::app
