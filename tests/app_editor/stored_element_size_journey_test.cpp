// A project file whose overlay holds a size no edit makes (none, zero, negative, past the frame)
// opens with the element drawn where the user can see and grab it: the size the file meant to hold
// is what an element of that kind shows at a size the editor can give it.
#include <gtest/gtest.h>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/project_io/document.h"
#include "app/state/project_lifecycle_state.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/renders/canvas_registration.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayType;

constexpr int kFrameW = 640, kFrameH = 360;

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A ten-minute ride and one speed gauge near the top left corner whose stored size is marked by
// two values no other number of the file holds; `width` and `height` are written in their place.
fs::path project_with_gauge_size(const std::string& name, const std::string& width, const std::string& height) {
    static const std::string marked = [] {
        const fs::path file = test_home() / "marked.cvproj";
        AppState s = editor_state();
        auto ride = telemetry::TelemetryTrackEntry::create(telemetry::TelemetryTrack::from_points(northward_points(600, 8)),
                                                           {telemetry::ProjectTelemetryTrackSource::Strava{5, "Ride"}});
        s.document.track_manager.add_track(std::move(ride));
        s.document.telemetry_track = s.document.track_manager.entries[0].track;
        auto& elements = s.document.overlay.layout.elements;
        elements.clear();
        auto e = compositor::layout::OverlayElement::create(OverlayType::SpeedGauge);
        e.position = {0.05f, 0.05f};
        e.size = {0.4321f, 0.8765f};
        elements.push_back(std::move(e));
        auto record = project_io::build_project(s);
        record.timeline.last_position = 60;
        EXPECT_TRUE(record.save(file));
        return read_text(file);
    }();
    std::string text = marked;
    const auto swap = [&](const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    };
    swap("\"width\": 0.4321", "\"width\": " + width);
    swap("\"height\": 0.8765", "\"height\": " + height);
    const fs::path file = test_home() / (name + ".cvproj");
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

// Where the layout's first element alone paints in a frame of the export's shape.
std::vector<bool> painted(const AppState& s) {
    std::vector<bool> on(std::size_t(kFrameW) * kFrameH, false);
    auto frame = compositor::drawing::PreviewFrame::create(kFrameW, kFrameH);
    if (!frame) return on;
    compositor::overlay::render_canvas_overlays(s.overlay_canvas, *frame, float(kFrameW), float(kFrameH), {},
                                                compositor::overlay::ElementRange{0, 1});
    const auto px = frame->pixels();
    for (int y = 0; y < kFrameH; ++y)
        for (int x = 0; x < kFrameW; ++x)
            on[std::size_t(y) * kFrameW + std::size_t(x)] = px.data[std::size_t(y) * px.stride + std::size_t(x) * 4 + 3] >= 40;
    return on;
}

struct Ink {
    int pixels = 0, x0 = kFrameW, y0 = kFrameH, x1 = -1, y1 = -1;
};
Ink ink_of(const std::vector<bool>& on) {
    Ink ink;
    for (int y = 0; y < kFrameH; ++y)
        for (int x = 0; x < kFrameW; ++x)
            if (on[std::size_t(y) * kFrameW + std::size_t(x)]) {
                ++ink.pixels;
                ink.x0 = std::min(ink.x0, x), ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x), ink.y1 = std::max(ink.y1, y);
            }
    return ink;
}

class StoredElementSize : public ScriptedPlayersJourney {
protected:
    // File > Open Project... answered with `file`; the painting of its element once it shows.
    std::vector<bool> open_and_paint(Driver& d, const fs::path& file) {
        zenity.answer_project(file);
        EXPECT_TRUE(click_menu(d, "File", "Open Project..."));
        EXPECT_TRUE(run_until(d, [&](const AppState& s) {
            return s.lifecycle.project_path == file && !s.lifecycle.opening && s.overlay_canvas.layout.elements.size() == 1;
        }));
        d.advance(std::chrono::milliseconds(200), std::chrono::milliseconds(20));
        return painted(d.state());
    }
};

TEST_F(StoredElementSize, AnImpossibleSizeOpensAsOneTheEditorCanGive) {
    struct Case {
        const char* width;
        const char* height;
        // What it draws as: the same element stored with this size.
        const char* as_width;
        const char* as_height;
    } cases[] = {
        {"-5.0", "null", "0.15", "null"},  // a new element's width; the height follows the gauge's shape
        {"0.0", "null", "0.15", "null"},
        {"null", "null", "0.15", "null"},  // a width that was not a number is written as null
        {"-5.0", "-1e300", "0.15", "null"},
        {"0.25", "0.0", "0.25", "null"},
        {"0.25", "-0.3", "0.25", "null"},
        {"0.25", "-1e300", "0.25", "null"},
        {"50.0", "null", "1.2", "null"},  // the resize handles' largest
        {"1e300", "null", "1.2", "null"},
        {"0.25", "40.0", "0.25", "1.2"},
        {"0.25", "1e300", "0.25", "1.2"},
    };
    compositor::renders::register_readout_renders();
    JourneyDriver d(journey_editor(opener));
    std::map<std::string, std::vector<bool>> meant;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored ") + c.width + " x " + c.height);
        const std::string key = std::string(c.as_width) + " x " + c.as_height;
        if (!meant.contains(key)) {
            meant[key] = open_and_paint(d, project_with_gauge_size("meant " + std::to_string(meant.size()), c.as_width, c.as_height));
            const Ink ink = ink_of(meant[key]);
            ASSERT_GT(ink.pixels, 200) << key << " draws the gauge";
            EXPECT_LT(ink.x0, kFrameW / 2) << "from its place by the top left corner";
            EXPECT_LT(ink.y0, kFrameH / 2);
        }
        const auto shown = open_and_paint(d, project_with_gauge_size("stored " + std::to_string(++n), c.width, c.height));
        const Ink ink = ink_of(shown);
        EXPECT_GT(ink.pixels, 200) << "the gauge is drawn";
        EXPECT_TRUE(shown == meant[key]) << "drawn " << ink.pixels << " px in (" << ink.x0 << ", " << ink.y0 << ") to (" << ink.x1
                                         << ", " << ink.y1 << "), not as the gauge " << key << " draws";
    }
}

}  // namespace
}  // namespace corvanta::app
