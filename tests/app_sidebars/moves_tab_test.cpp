// The Moves tab: the built-in groups, the saved moves, the row messages and pictures, and the
// preview pictures' renderer step behind its stitcher seam.
#include "app/views/sidebars/moves_tab.h"

#include <gtest/gtest.h>

#include "app/handlers/reframe_jobs.h"
#include "app/message_access.h"
#include "app/state/camera_edit_state.h"
#include "common/log_capture.h"
#include "sidebar_test_support.h"

namespace corvanta::app::views {
namespace {

using camera_moves::MoveKey;
using camera_moves::MoveKind;
using ui::testing::ViewHarness;

// Builds the smallest state in which the Moves panel shows its moves: one clip carrying a default
// reframe, and that clip made active. The hint test starts from a plain AppState instead, so the
// two cases differ only in what is set here.
AppState with_360_clip() {
    AppState s;
    timeline::Clip c;
    c.id = 1;
    c.duration = 30;
    c.reframe = timeline::ClipReframe{};
    s.document.timeline.clips.push_back(c);
    // Holds the clip's id, not its place in the list: the value matches c.id, while the only clip
    // sits at index 0.
    s.document.active_clip = 1;
    return s;
}

// Gathers the content of the text nodes in the order ui::visit meets them. The callback returns
// true for each node, text or not, so that the walk goes on through the whole tree.
std::vector<std::string> texts(ui::Node& root) {
    std::vector<std::string> out;
    ui::visit(root, [&](ui::Node& n) {
        if (n.kind == ui::Kind::Text) out.push_back(n.text.content);
        return true;
    });
    return out;
}

TEST(MovesTab, WithoutA360ClipOnlyTheHint) {
    AppState s;
    ViewHarness h(moves_panel(s));
    // Comparing the whole list, and not just looking for the hint, makes the test fail if a
    // heading or a move row is drawn beside it.
    EXPECT_EQ(texts(h.root()), std::vector<std::string>{"Add a 360 clip to use Moves."});
}

TEST(MovesTab, CategoriesHoldTheirMovesInOrder) {
    const auto s = with_360_clip();
    // The place in the array is the category number. The counts add up to 16, the number of
    // pictures that the job test further down expects when there are no saved moves.
    const std::size_t expected[] = {5, 3, 3, 3, 2};
    for (std::uint8_t category = 0; category < 5; ++category) {
        // move_rows fills a vector passed in by the caller, so each category gets a fresh one and
        // the size is that category's own count.
        std::vector<ui::Element> rows;
        moves_library::move_rows(category, camera_moves::all_move_kinds(), s.camera, rows);
        // The cast matters in the failure text: a std::uint8_t would be streamed as a character,
        // not as a number.
        EXPECT_EQ(rows.size(), expected[category]) << int(category);
    }
    ViewHarness h(moves_panel(s));
    // The escapes are the UTF-8 bytes of the middle dot, and h.exists needs the title exactly as
    // drawn, capitals included.
    for (const char* title : {"Look around", "Reveals", "Speed", "SHOWPIECES \xC2\xB7 USE SPARINGLY",
                              "TRANSITIONS \xC2\xB7 ACROSS A CUT", "Glance", "Dive Through", "MY MOVES"})
        EXPECT_TRUE(h.exists(title)) << title;
    EXPECT_TRUE(h.exists("Right-click a Shot and choose \xE2\x80\x9CSave as My Move\xE2\x80\x9D to keep it here."));
}

TEST(MovesTab, LengthBadgesAndSavedMoveKeys) {
    // Whole lengths keep their decimal, so 8 reads "8.0s" and not "8s".
    EXPECT_EQ(moves_library::length_badge(8), "8.0s");
    EXPECT_EQ(moves_library::length_badge(7.5), "7.5s");
    EXPECT_EQ(moves_library::length_badge(3), "3.0s");
    EXPECT_EQ(moves_library::length_badge(camera_moves::move_length(MoveKind::AllTheWayRound)), "8.0s");
    EXPECT_EQ(moves_library::length_badge(camera_moves::move_length(MoveKind::Glance)), "3.3s");
    // Every built-in move has a positive length, shown with one decimal.
    for (MoveKind kind : camera_moves::all_move_kinds()) EXPECT_GT(camera_moves::move_length(kind), 0) << int(kind);
    // Saved moves take the keys after the built-in ones by position: indexes 0 to 3 read 7, 8, 9
    // and 0. Index 4 and later places have no key left, and the subtitle drops that part along
    // with its dot.
    const char* subtitles[] = {"Your own move \xC2\xB7 key 7", "Your own move \xC2\xB7 key 8", "Your own move \xC2\xB7 key 9",
                               "Your own move \xC2\xB7 key 0", "Your own move"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(moves_library::saved_move_subtitle(i), subtitles[i]) << i;
}

TEST(MovesTab, RowsSendPreviewDragAndAddMessages) {
    auto s = with_360_clip();
    s.camera.previewed_move = MoveKey::builtin(MoveKind::LookBack);
    std::vector<ui::Element> rows;
    moves_library::move_rows(0, camera_moves::all_move_kinds(), s.camera, rows);
    // The row is drawn alone, without the panel. Index 1 of category 0 has to be Look Back, so
    // this also pins the order within the category.
    ViewHarness h(rows[1], {320, 200});
    EXPECT_TRUE(h.exists("Look Back"));
    const auto entered = h.hover_any("Look Back");
    ASSERT_FALSE(entered.empty());
    // The harness hands messages back type-erased. std::any_cast throws if the row sent something
    // other than a Message, which fails the test. The copy needs a name because the reference
    // `move` below points into it.
    const auto preview = std::any_cast<Message>(entered.front());
    const auto& move = get_alt<CameraMessage::PreviewMove>(get_if<Message::Camera>(&preview)->message);
    EXPECT_EQ(move.move, MoveKey::builtin(MoveKind::LookBack));
    EXPECT_TRUE(move.on);

    // Only the kind of each message is checked here: press begins a drag, release drops it, and
    // the add button applies the move without dragging.
    const auto messages = moves_library::builtin_move_messages(MoveKind::Glance);
    EXPECT_TRUE(holds<CameraMessage::MoveDragBegin>(get_if<Message::Camera>(&*messages.press)->message));
    EXPECT_TRUE(holds<CameraMessage::MoveDragDropped>(get_if<Message::Camera>(&*messages.release)->message));
    EXPECT_TRUE(holds<CameraMessage::ApplyMove>(get_if<Message::Camera>(&*messages.add)->message));
}

TEST(MovesTab, SavedMovesAreListedWithTheirLength) {
    auto s = with_360_clip();
    project::ProjectCameraShot saved;
    saved.name = "Bridge";
    // The badge shows the three parts together: 1 + 2 + 0.5 = 3.5. As the first saved move it also
    // gets key 7.
    saved.swing_in = 1, saved.hold = 2, saved.swing_out = 0.5;
    s.preferences.my_shots = {saved};
    ViewHarness h(moves_panel(s));
    EXPECT_TRUE(h.exists("Bridge"));
    EXPECT_TRUE(h.exists("3.5s"));
    EXPECT_TRUE(h.exists("Your own move \xC2\xB7 key 7"));
}

// ---- preview pictures ----------------------------------------------------------------------

camera_moves::StitchView grey_stitcher(int* calls = nullptr) {
    // The counter is captured as a pointer, so the caller's int has to outlive the returned
    // stitcher. With the default null pointer nothing is counted.
    return [calls](const timeline::CameraView&, int w, int h) -> std::optional<std::vector<std::uint8_t>> {
        if (calls) ++*calls;
        // Three bytes a pixel and no alpha: a 144 by 80 view gives 34,560 bytes, each 90. The
        // thumbnail has to add the fourth channel itself.
        return std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 3), 90);
    };
}

TEST(MovePictures, ThumbnailIsOpaqueRgbaWithItsOwnId) {
    const camera_moves::MovePreviewRequest request{MoveKey::builtin(MoveKind::SkyReveal), {}};
    const auto a = camera_moves::move_preview_thumbnail(request, grey_stitcher(), 144, 80);
    // The same request a second time, so that the id check below compares two pictures equal in
    // key, size and source pixels.
    const auto b = camera_moves::move_preview_thumbnail(request, grey_stitcher(), 144, 80);
    ASSERT_TRUE(a && b);
    const auto* data = a->image.get();
    EXPECT_EQ(data->width, 144);
    EXPECT_EQ(data->height, 80);
    // The size is asserted before the bytes are read, since rgba[0], rgba[3] and back() need a
    // filled buffer. Four bytes a pixel make 46,080 here.
    ASSERT_EQ(data->rgba.size(), 144u * 80u * 4u);
    EXPECT_EQ(data->rgba[0], 90);
    // Byte 3 is the first pixel's alpha and the last byte is the last pixel's. The stitcher never
    // supplies 255, so both values come from the conversion.
    EXPECT_EQ(data->rgba[3], 255);
    EXPECT_EQ(data->rgba.back(), 255);
    EXPECT_NE(a->image.id(), b->image.id());
    EXPECT_EQ(a->key, request.key);

    // A stitcher that fails, or answers with the wrong size, gives no picture.
    const camera_moves::StitchView broken = [](const timeline::CameraView&, int,
                                               int) -> std::optional<std::vector<std::uint8_t>> {
        // Five bytes stand against the 34,560 that a 144 by 80 view needs. The optional is filled,
        // so only a check of the length can turn this answer down.
        return std::vector<std::uint8_t>(5);
    };
    EXPECT_FALSE(camera_moves::move_preview_thumbnail(request, broken, 144, 80));
    EXPECT_FALSE(camera_moves::move_preview_thumbnail(request, {}, 144, 80));
}

TEST(MovePictures, JobDrawsEveryRequestAndAnswersOnce) {
    const auto s = with_360_clip();
    const auto requests = reframe::camera_moves_for(s.document, s.preferences.my_shots);
    // One request for each built-in move, as my_shots is empty in this state.
    ASSERT_EQ(requests.size(), 16u);
    int calls = 0;
    // The source lambda refers to `calls` on this test's stack, so it must not stay installed
    // after the test. The second half replaces it with an empty source.
    reframe::set_move_stitcher_source(
        [&](const Path&, const SharedRecording360&, double, std::uint8_t) { return grey_stitcher(&calls); });
    std::vector<Message> sent;
    // The job reports through the callback before it returns, which is why `sent` can be read on
    // the next line. The 9 is the signature that has to come back unchanged in the answer.
    reframe::draw_move_pictures_job("a.insv", nullptr, requests, 9, 1.5, 0, {}, [&](Message m) { sent.push_back(std::move(m)); },
                                    {});
    ASSERT_EQ(sent.size(), 1u);
    const auto* done = get_if<Message::CameraMovePreviewsRendered>(&sent[0]);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->signature, 9u);
    ASSERT_EQ(done->previews.size(), 16u);
    // One stitch for each picture: 16 requests, 16 calls, no view drawn twice.
    EXPECT_EQ(calls, 16);
    // Checks one place in the middle, so that an answer with the right count but a changed order
    // is noticed.
    EXPECT_EQ(done->previews[5].key, MoveKey::builtin(MoveKind::WideBreath));

    // Without a stitcher the job still answers, with no pictures and the signature, and says why.
    corvanta::test::LogCapture logs;
    reframe::set_move_stitcher_source({});
    // Emptied so that the count of one below belongs to the second run alone.
    sent.clear();
    reframe::draw_move_pictures_job("a.insv", nullptr, requests, 10, 1.5, 0, {}, [&](Message m) { sent.push_back(std::move(m)); },
                                    {});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(get_if<Message::CameraMovePreviewsRendered>(&sent[0])->previews.empty());
    EXPECT_EQ(get_if<Message::CameraMovePreviewsRendered>(&sent[0])->signature, 10u);
    bool warned = false;
    for (const auto& e : logs.events())
        warned = warned || (e.message == "could not draw the Moves pictures" && e.level == log::Level::Warn);
    EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace corvanta::app::views
