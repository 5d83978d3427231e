// A mirrored clip is mirrored in the preview as in the export: the real preview player on a clip
// whose picture is lopsided (a blue block in the top-left corner of a red frame), read back from
// the frame the preview shows.
#include <chrono>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/player/mpv_player.h"
#include "app/project_io/apply_project.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editing/real_player_editor.h"
#include "app_editor/editor_fixtures.h"
#include "app_editor/menu_driving.h"
#include "common/editor_window.h"
#include "common/log_capture.h"
#include "ui/testing/harness.h"
#include "ui/traverse.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;
using Driver = ui::testing::AppDriver<AppState, Message>;

constexpr int kWidth = 320, kHeight = 180;

fs::path lopsided_clip() {
    static const fs::path clip = [] {
        const fs::path out = test_home() / "lopsided.mp4";
        const std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i color=c=red:s=" + std::to_string(kWidth) + "x" +
                                std::to_string(kHeight) +
                                ":r=30:d=3 -vf drawbox=x=0:y=0:w=96:h=60:color=blue:t=fill -c:v libx264 -preset "
                                "ultrafast -pix_fmt yuv420p '" +
                                out.string() + "' >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0 ? out : fs::path{};
    }();
    return clip;
}

struct Picture {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> bgra;
};

// Mean difference of the colour bytes between `a` and `b`, with `b` read mirrored as asked.
double mirrored_difference(const Picture& a, const Picture& b, bool horizontal, bool vertical) {
    if (a.width != b.width || a.height != b.height || a.bgra.empty()) return 1e9;
    double sum = 0;
    std::size_t n = 0;
    for (std::uint32_t y = 0; y < a.height; ++y)
        for (std::uint32_t x = 0; x < a.width; ++x) {
            const std::uint32_t bx = horizontal ? a.width - 1 - x : x, by = vertical ? a.height - 1 - y : y;
            const std::size_t ia = (std::size_t(y) * a.width + x) * 4, ib = (std::size_t(by) * b.width + bx) * 4;
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a.bgra[ia + c]) - int(b.bgra[ib + c]));
            n += 3;
        }
    return sum / double(n);
}

// Lets the player work in real time while the runtime's timers run on the fake clock, until the
// preview shows a picture other than `previous` (or any picture when there is none) and keeps it
// for 300 ms: a player given a new filter may show the picture it had once more first.
std::optional<Picture> next_picture(Driver& d, SharedVideoFrame previous) {
    const auto start = std::chrono::steady_clock::now();
    auto changed = start;
    SharedVideoFrame shown;
    while (std::chrono::steady_clock::now() - start < 5s) {
        std::this_thread::sleep_for(4ms);
        d.advance(16ms, 16ms);
        const auto& f = d.state().playback.current_video_frame;
        const auto now = std::chrono::steady_clock::now();
        if (f && f->bgra && f != previous && f != shown) {
            shown = f;
            changed = now;
        }
        if (shown && now - changed > 300ms) return Picture{shown->width, shown->height, *shown->bgra};
    }
    return std::nullopt;
}

// Open Video on the welcome screen, answered with `clip`, until the preview player is there.
void open_video(Driver& d, FakeZenity& zenity, const fs::path& clip) {
    zenity.answer_video(clip);
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return s.playback.player.has_value(); }, 10s));
}

TEST(PreviewFlip, TheInspectorsFlipsMirrorThePicturePreviewShows) {
    const fs::path clip = lopsided_clip();
    ASSERT_FALSE(clip.empty());
    FakeZenity zenity;
    JourneyDriver d(real_player_editor());
    open_video(d, zenity, clip);
    const auto plain = next_picture(d, nullptr);
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->width, std::uint32_t(kWidth));
    // The picture is lopsided: it differs from its own mirror images.
    ASSERT_GT(mirrored_difference(*plain, *plain, true, false), 30);
    ASSERT_GT(mirrored_difference(*plain, *plain, false, true), 30);

    // The clip's row in the Files tab (the name in the left sidebar) opens its inspector.
    std::optional<ui::Point> row;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (row || n.kind != ui::Kind::Text || n.text.content != "lopsided.mp4") return true;
        const auto chain = ui::locate(d.runtime().tree(), n.path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        if (!chain.empty() && chain.back().rect.x < 400 && chain.back().rect.y > 60) row = chain.back().rect.center();
        return true;
    });
    ASSERT_TRUE(row);
    d.click(*row);
    ASSERT_TRUE(d.find("Flip Horizontal"));
    // Each change's picture is told from the one shown before it: on a loaded machine the new
    // picture can already be on screen when the click or key returns.
    SharedVideoFrame before = d.state().playback.current_video_frame;
    ASSERT_TRUE(d.click("Flip Horizontal"));
    ASSERT_TRUE(d.state().document.timeline.clips[0].flip_horizontal);
    const auto mirrored = next_picture(d, before);
    ASSERT_TRUE(mirrored);
    EXPECT_LT(mirrored_difference(*mirrored, *plain, true, false), 4);

    before = d.state().playback.current_video_frame;
    ASSERT_TRUE(d.click("Flip Vertical"));
    const auto both = next_picture(d, before);
    ASSERT_TRUE(both);
    EXPECT_LT(mirrored_difference(*both, *plain, true, true), 4);

    // Undo takes the flips back out of the preview too, one at a time.
    before = d.state().playback.current_video_frame;
    press(d, 'z', /*ctrl=*/true);
    ASSERT_FALSE(d.state().document.timeline.clips[0].flip_vertical);
    const auto undone = next_picture(d, before);
    ASSERT_TRUE(undone);
    EXPECT_LT(mirrored_difference(*undone, *plain, true, false), 4);
    before = d.state().playback.current_video_frame;
    press(d, 'z', /*ctrl=*/true);
    ASSERT_FALSE(d.state().document.timeline.clips[0].flip_horizontal);
    const auto back = next_picture(d, before);
    ASSERT_TRUE(back);
    EXPECT_LT(mirrored_difference(*back, *plain, false, false), 4);
}

// What a clip opening asks of the player: the program's opener mirrors every picture it shows,
// the first one too.
TEST(PreviewFlip, AnOpeningWithTheClipsFlipsShowsThePictureMirrored) {
    const fs::path clip = lopsided_clip();
    ASSERT_FALSE(clip.empty());
    // Every picture of the clip the player shows in the second after opening (under load the
    // first can be the black it shows before the first frame is decoded).
    const auto pictures_shown = [](PlayerOpenRequest request) {
        std::vector<Picture> shown;
        auto player = player::open_preview_player(request);
        if (!player) return shown;
        const auto end = std::chrono::steady_clock::now() + 1s;
        while (std::chrono::steady_clock::now() < end) {
            auto frame = player->render_frame();
            (void)player->poll_events();
            if (!frame) return shown;
            if (*frame && (**frame)->bgra) {
                const auto& bytes = *(**frame)->bgra;
                bool black = true;
                for (std::size_t i = 0; i + 3 < bytes.size() && black; i += 4)
                    black = (bytes[i] | bytes[i + 1] | bytes[i + 2]) == 0;
                if (!black) shown.push_back(Picture{(**frame)->width, (**frame)->height, bytes});
            }
            std::this_thread::sleep_for(5ms);
        }
        return shown;
    };
    const auto plain = pictures_shown({.path = clip.string()});
    ASSERT_FALSE(plain.empty());
    struct Case {
        bool h, v;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        const auto flipped = pictures_shown({.path = clip.string(), .flip_horizontal = c.h, .flip_vertical = c.v});
        ASSERT_FALSE(flipped.empty()) << c.h << c.v;
        for (std::size_t k = 0; k < flipped.size(); ++k) {
            EXPECT_LT(mirrored_difference(flipped[k], plain.back(), c.h, c.v), 4) << c.h << c.v << ", picture " << k;
            EXPECT_GT(mirrored_difference(flipped[k], plain.back(), false, false), 30) << c.h << c.v << ", picture " << k;
        }
    }
}

// The clip's row in the Files tab (the name in the left sidebar), where a click opens its inspector.
std::optional<ui::Point> files_row(Driver& d, std::string_view name) {
    std::optional<ui::Point> row;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (row || n.kind != ui::Kind::Text || n.text.content != name) return true;
        const auto chain = ui::locate(d.runtime().tree(), n.path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        if (!chain.empty() && chain.back().rect.x < 400 && chain.back().rect.y > 60) row = chain.back().rect.center();
        return true;
    });
    return row;
}

// A clip mirrored both ways, saved, and the project opened again in a new window through the
// File menu: the preview shows the picture mirrored as it was saved, in the program's own players.
TEST(PreviewFlip, AMirroredClipSavedAndReopenedShowsMirrored) {
    const fs::path clip = lopsided_clip();
    ASSERT_FALSE(clip.empty());
    const fs::path file = test_home() / "Mirrored Clip.cvproj";
    fs::remove(file);
    // As the program installs it at start: an opened project's clips are checked in its player.
    auto& services = project_io::apply_services();
    const auto kept_opener = services.open_clip;
    services.open_clip = project_io::open_clip_in_preview_player;
    struct Restore {
        project_io::ApplyServices& s;
        decltype(project_io::ApplyServices::open_clip) opener;
        ~Restore() { s.open_clip = std::move(opener); }
    } restore{services, kept_opener};
    // The program's own opener, chosen when something first needs a player.
    const auto program = [] {
        return menu_application(std::make_shared<ScriptedOpener>(), [](AppState& s) { s.playback.open_player = nullptr; });
    };

    FakeZenity zenity;
    std::optional<Picture> plain;
    {
        JourneyDriver d(program(), {1400, 900});
        zenity.answer_video(clip);
        test::LogCapture logs;
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(run_until(
            d, [](const AppState& s) { return s.playback.player.has_value(); }, 10s));
        // What FFmpeg saw in the picked file is in the log.
        const auto seen = logs.with_message("file fingerprint: container");
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].field("file_name"), "lopsided.mp4");
        EXPECT_EQ(logs.with_message("file fingerprint: video stream").size(), 1u);
        plain = next_picture(d, nullptr);
        ASSERT_TRUE(plain);
        ASSERT_GT(mirrored_difference(*plain, *plain, true, true), 30);  // lopsided both ways
        const auto row = files_row(d, "lopsided.mp4");
        ASSERT_TRUE(row);
        d.click(*row);
        const SharedVideoFrame before = d.state().playback.current_video_frame;
        ASSERT_TRUE(d.click("Flip Horizontal"));
        ASSERT_TRUE(d.click("Flip Vertical"));
        const auto both = next_picture(d, before);
        ASSERT_TRUE(both);
        ASSERT_LT(mirrored_difference(*both, *plain, true, true), 4);
        zenity.answer_save(file);
        ASSERT_TRUE(click_menu(d, "File", "Save As..."));
        ASSERT_TRUE(run_until(
            d, [&](const AppState& s) { return s.lifecycle.project_path == file && !s.lifecycle.has_unsaved_changes; }, 10s));
    }

    JourneyDriver d(program(), {1400, 900});
    zenity.answer_project(file);
    ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return s.screen == Screen::Editor && s.playback.player.has_value(); }, 10s));
    const auto& c = d.state().document.timeline.clips.at(0);
    EXPECT_TRUE(c.flip_horizontal && c.flip_vertical);
    const auto reopened = next_picture(d, nullptr);
    ASSERT_TRUE(reopened);
    EXPECT_LT(mirrored_difference(*reopened, *plain, true, true), 4);
    EXPECT_GT(mirrored_difference(*reopened, *plain, false, false), 30);
}

// A drone's clip with its subtitle file beside it (the .SRT that carries its telemetry): the
// preview shows the picture alone, as the export draws it, and no subtitle text on it.
TEST(PreviewPicture, ASubtitleFileBesideTheClipIsNotDrawnOnThePicture) {
    const fs::path source = lopsided_clip();
    ASSERT_FALSE(source.empty());
    const fs::path folder = test_home() / "drone";
    fs::create_directories(folder);
    const fs::path clip = folder / "DJI_0007.MP4";
    fs::copy_file(source, clip, fs::copy_options::overwrite_existing);
    {
        std::ofstream srt(folder / "DJI_0007.SRT");
        for (int i = 0; i < 90; ++i)
            srt << fmt::format(
                "{}\n00:00:{:02d},{:03d} --> 00:00:{:02d},{:03d}\n<font size=\"28\">FrameCnt: {}, DiffTime: 33ms\n"
                "2024-06-05 10:20:{:02d}.{:03d}\n[latitude: 47.{:06d}] [longitude: 8.000000] [rel_alt: 10.000 abs_alt: "
                "500.000] </font>\n\n",
                i + 1, i / 30, i % 30 * 33, (i + 1) / 30, (i + 1) % 30 * 33, i + 1, 30 + i / 30, i % 30 * 33, i * 5);
    }
    FakeZenity zenity;
    JourneyDriver d(real_player_editor());
    open_video(d, zenity, clip);
    const auto shown = next_picture(d, nullptr);
    ASSERT_TRUE(shown);
    // The clip is red with a blue block: any light grey or white is text drawn over it.
    int light = 0;
    for (std::size_t i = 0; i + 3 < shown->bgra.size(); i += 4)
        light += shown->bgra[i] > 150 && shown->bgra[i + 1] > 150 && shown->bgra[i + 2] > 150;
    EXPECT_EQ(light, 0) << "subtitle text over the preview";
}

}  // namespace
}  // namespace corvanta::app
