// A 360 recording mirrored with the inspector's Flip Horizontal shows the same picture in the
// preview as in its export, and again after a save and a reopen.
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/views/look/sidebar_texts.h"
#include "app_editing/preview_360_pictures.h"
#include "app_editor/dialog_export.h"
#include "app_editor/editor_fixtures.h"
#include "app_editor/editor_gestures.h"
#include "app_editor/journey_editor.h"
#include "app_editor/menu_driving.h"
#include "ui/traverse.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace preview360;
using namespace std::chrono_literals;

constexpr int kSeconds = 4;

// Two discs off the middle of the view ahead, a dark one up and to one side, a light one down and to
// the other: the picture differs from its mirror images both ways. Greys only, which every colour
// matrix turns into the same levels.
panoweld::scene::Rgb lopsided_scene(const panoweld::geom::Vec3& d) {
    const auto towards = [&](double x, double y) {
        const double n = std::sqrt(x * x + y * y + 1);
        return panoweld::geom::dot(d, {x / n, y / n, 1 / n}) > std::cos(7.0 * panoweld::geom::kDegToRad);
    };
    if (towards(-0.42, -0.22)) return {40, 40, 40};
    if (towards(0.30, 0.26)) return {200, 200, 200};
    return {96, 96, 96};
}

// How closely two pictures agree in luma, `b` read mirrored as asked: the mean difference and the
// share of pixels within four levels (a picture and its mirror image agree on about nine in ten).
struct Agreement {
    double mean = 1e9, within_four = 0;
};
Agreement compare(const Picture& a, const Picture& b, bool horizontal, bool vertical) {
    Agreement out;
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return out;
    double sum = 0, close = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double d = std::fabs(luma(a.at(x, y)) - luma(b.at(horizontal ? kW - 1 - x : x, vertical ? kH - 1 - y : y)));
            sum += d;
            close += d <= 4 ? 1 : 0;
        }
    out.mean = sum / (double(kW) * kH);
    out.within_four = close / (double(kW) * kH);
    return out;
}

void expect_same(const Picture& got, const Picture& want, bool horizontal = false, bool vertical = false) {
    const Agreement a = compare(got, want, horizontal, vertical);
    EXPECT_LT(a.mean, 1.0);
    EXPECT_GT(a.within_four, 0.99);
}

struct Centroid {
    double x = 0, y = 0, n = 0;
};
// The dark disc or the light one.
enum class Disc { Dark, Light };
Centroid disc(const Picture& p, Disc which) {
    Centroid out;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double l = luma(p.at(x, y));
            if (which == Disc::Dark ? l > 68 : l < 148) continue;
            out.x += x + 0.5, out.y += y + 0.5, out.n += 1;
        }
    if (out.n > 0) out.x /= out.n, out.y /= out.n;
    return out;
}

// The clip's row in the Files tab (its name in the left sidebar, cut short to fit), where a click
// opens its inspector.
std::optional<ui::Point> files_row(Driver& d, std::string_view name) {
    std::optional<ui::Point> row;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (row || n.kind != ui::Kind::Text || !n.text.content.starts_with(name)) return true;
        const auto chain = ui::locate(d.runtime().tree(), n.path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        if (!chain.empty() && chain.back().rect.x < 400 && chain.back().rect.y > 60) row = chain.back().rect.center();
        return true;
    });
    return row;
}

// Wheels the inspector until the row shown as `text` is well inside it, above the timeline.
bool scroll_into_view(Driver& d, std::string_view text) {
    for (int i = 0; i < 100; ++i) {
        const auto r = placed(d, text);
        if (!r) return false;
        if (r->y >= 120 && r->y + r->height <= 600) return true;
        d.input(ui::WheelScrolled{{r->center().x, 300}, 0, r->y > 300 ? -2.0f : 2.0f});
    }
    return false;
}

TEST(PreviewFlip360, AFlippedRecordingPreviewsAsItExportsAndAsItWasSaved) {
    const fs::path recording = two_lens_recording("VID_20240605_090000_00_031.insv", lopsided_scene, Levels::Video, kSeconds);
    ASSERT_FALSE(recording.empty());
    Editor360 editor(test_home() / "flip_360_exports");
    ASSERT_TRUE(editor.open(recording));
    JourneyDriver& d = editor.d;
    PreviewReader& reader = editor.reader;
    const auto plain = reader.read(d);
    ASSERT_TRUE(plain) << "no headless GL here, or no video picture in the preview";
    // The view ahead shows both discs, and it is lopsided.
    ASSERT_GT(disc(*plain, Disc::Dark).n, 200);
    ASSERT_GT(disc(*plain, Disc::Light).n, 200);
    ASSERT_LT(compare(*plain, *plain, true, false).within_four, 0.95);
    ASSERT_LT(compare(*plain, *plain, false, true).within_four, 0.95);

    // The Files tab's row of the recording, as the tab shows its name.
    const auto row = files_row(d, views::side_panel_name(recording.filename().string()));
    ASSERT_TRUE(row);
    d.click(*row);
    struct Step {
        const char* control;
        bool horizontal, vertical;  // the clip's flips after the click
    };
    std::optional<Picture> shown;
    for (const Step step : {Step{"Flip Horizontal", true, false}, Step{"Flip Vertical", true, true}}) {
        SCOPED_TRACE(step.control);
        ASSERT_TRUE(scroll_into_view(d, step.control));
        ASSERT_TRUE(d.click(step.control));
        const auto& clip = d.state().document.timeline.clips.at(0);
        ASSERT_EQ(clip.flip_horizontal, step.horizontal);
        ASSERT_EQ(clip.flip_vertical, step.vertical);
        ASSERT_TRUE(lenses_shown(d));
        shown = reader.read(d);
        ASSERT_TRUE(shown);
        // The view mirrored about its middle, discs and all, not the lenses mirrored before the stitch.
        expect_same(*shown, *plain, step.horizontal, step.vertical);
        for (Disc c : {Disc::Dark, Disc::Light}) {
            SCOPED_TRACE(int(c));
            const auto seen = disc(*shown, c), ahead = disc(*plain, c);
            EXPECT_NEAR(seen.x, step.horizontal ? kW - ahead.x : ahead.x, 1.0);
            EXPECT_NEAR(seen.y, step.vertical ? kH - ahead.y : ahead.y, 1.0);
        }

        // The export draws that picture.
        const auto exported = export_frame(d);
        ASSERT_TRUE(exported);
        review(fmt::format("flip_360_{}_preview_and_export.png", step.vertical ? "both" : "horizontal"), *shown, *exported);
        expect_same(*exported, *shown);
        for (Disc c : {Disc::Dark, Disc::Light}) {
            SCOPED_TRACE(int(c));
            const auto want = disc(*shown, c), got = disc(*exported, c);
            EXPECT_NEAR(got.x, want.x, 1.0);
            EXPECT_NEAR(got.y, want.y, 1.0);
        }
    }

    // Aiming on the mirrored picture goes where the pointer is: "Look Here" on the dark disc brings
    // it to the middle, and a drag to the left takes it along to the left.
    const auto ruler = ruler_point(d, 1.5);
    ASSERT_TRUE(ruler);
    d.click(*ruler);
    ASSERT_TRUE(lenses_shown(d));
    d.key('r');
    const auto layer = placed(d, "preview.reframe");
    ASSERT_TRUE(layer);
    const float scale = std::fmin(layer->width / kW, layer->height / kH);  // the picture fitted inside
    const auto on_screen = [&](double x, double y) {
        return ui::Point{layer->x + (layer->width - kW * scale) / 2 + float(x) * scale,
                         layer->y + (layer->height - kH * scale) / 2 + float(y) * scale};
    };
    const auto dark = disc(*shown, Disc::Dark);
    d.click(on_screen(dark.x, dark.y), ui::MouseButton::Right);
    ASSERT_TRUE(d.click("Look Here"));
    ASSERT_EQ(d.state().document.timeline.clips.at(0).reframe->shots.size(), 1u);
    ASSERT_TRUE(lenses_shown(d));
    const auto looked = reader.read(d);
    ASSERT_TRUE(looked);
    EXPECT_NEAR(disc(*looked, Disc::Dark).x, kW / 2.0, 4.0);
    EXPECT_NEAR(disc(*looked, Disc::Dark).y, kH / 2.0, 4.0);

    constexpr float kDrag = 120;  // window pixels
    const ui::Point from = on_screen(kW / 2.0, kH / 2.0 + 60);
    d.input(ui::PointerMoved{from});
    d.input(ui::PointerPressed{from, ui::MouseButton::Left});
    for (int i = 1; i <= 8; ++i) d.input(ui::PointerMoved{{from.x - kDrag * float(i) / 8, from.y}});
    d.input(ui::PointerReleased{{from.x - kDrag, from.y}, ui::MouseButton::Left});
    ASSERT_TRUE(lenses_shown(d));
    shown = reader.read(d);
    ASSERT_TRUE(shown);
    // The view turns by the field of view's mean degrees per pixel, which near the middle of a
    // perspective picture carry a little less far than the pointer went.
    const auto dragged = disc(*shown, Disc::Dark);
    const double moved = kW / 2.0 - dragged.x, drag = kDrag / scale;
    EXPECT_GT(moved, 0.6 * drag);
    EXPECT_LT(moved, 1.05 * drag);
    EXPECT_NEAR(dragged.y, kH / 2.0, 4.0);

    // Saved and opened again: the preview shows the mirrored view it showed before.
    save_as_and_reopen(d, editor.zenity, test_home() / "Flipped 360.cvproj");
    const auto& reopened_clip = d.state().document.timeline.clips.at(0);
    ASSERT_TRUE(reopened_clip.flip_horizontal && reopened_clip.flip_vertical);
    ASSERT_TRUE(ready(d, recording));
    const auto reopened = reader.read(d);
    ASSERT_TRUE(reopened);
    expect_same(*reopened, *shown);
}

}  // namespace
}  // namespace corvanta::app
