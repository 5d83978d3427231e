// Draws hidden under an opaque primitive: cut out of the commands before it, pixels unchanged.
#include "ui/window/covered_draws.h"

#include <array>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "gpu/present_hook.h"
#include "ui/canvas.h"
#include "ui/window.h"

namespace corvanta::ui {
namespace {

using window::CoveredDrawSkip;
using window::OpaqueDraw;
using window::uncovered_parts;

// Checks that draws hidden by an opaque primitive are cut away while the visible result stays the
// same. The first two tests work on plain rectangles, the third on a hand-built ImGui command
// list, and the last reads pixels back from a running window. Two box forms meet throughout:
// ImVec4 holds left, top, right and bottom, while Rect holds x, y, width and height. An opaque
// draw is tied to its place in a command list by a pointer, which must equal the user data of a
// callback command.
bool same(const ImVec4& a, const ImVec4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
// Works on corners, not sizes: {0, 30, 20, 50} is 20 by 20 and gives 400.
float area(const ImVec4& r) { return (r.z - r.x) * (r.w - r.y); }

TEST(CoveredDraws, UncoveredPartsLeaveOutTheCoverAndNothingElse) {
    struct Case {
        const char* name;
        ImVec4 clip;
        Rect cover;
        std::vector<ImVec4> parts;
    };
    // The order of the parts matters: above, below, left, right, with empty ones left out. For
    // "inside" the cover spans x 20 to 60 and y 30 to 50, so the side parts take only rows 30 to
    // 50 and the bars above and below take the full width.
    const Case cases[] = {
        {"apart", {0, 0, 100, 100}, {200, 0, 50, 50}, {{0, 0, 100, 100}}},
        {"touching an edge only", {0, 0, 100, 100}, {100, 0, 50, 100}, {{0, 0, 100, 100}}},
        {"covering it", {10, 10, 90, 90}, {0, 0, 100, 100}, {}},
        {"exactly it", {0, 0, 100, 100}, {0, 0, 100, 100}, {}},
        {"bars above and below", {0, 0, 100, 100}, {0, 20, 100, 60}, {{0, 0, 100, 20}, {0, 80, 100, 100}}},
        {"bars left and right", {0, 0, 100, 100}, {10, 0, 80, 100}, {{0, 0, 10, 100}, {90, 0, 100, 100}}},
        {"inside", {0, 0, 100, 100}, {20, 30, 40, 20}, {{0, 0, 100, 30}, {0, 50, 100, 100}, {0, 30, 20, 50}, {60, 30, 100, 50}}},
        {"over a corner", {0, 0, 100, 100}, {50, -10, 80, 60}, {{0, 50, 100, 100}, {0, 0, 50, 50}}},
        {"an empty clip", {10, 10, 10, 50}, {0, 0, 5, 5}, {}},
        {"an empty cover", {0, 0, 100, 100}, {20, 20, 0, 30}, {{0, 0, 100, 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parts = uncovered_parts(c.clip, c.cover);
        // Stops here on a mismatch, because the loop indexes both vectors with the same i.
        ASSERT_EQ(parts.size(), c.parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i)
            EXPECT_TRUE(same(parts[i], c.parts[i]))
                << i << ": " << parts[i].x << "," << parts[i].y << " " << parts[i].z << "," << parts[i].w;
    }
    // The parts never overlap the cover or each other: their areas add up to the rest.
    const ImVec4 clip{0, 0, 100, 100};
    const Rect cover{20, 30, 40, 20};
    // Here the parts are 3000 above, 5000 below, 400 left and 800 right, 9200 in total, which is
    // 10000 less the cover's 800.
    float sum = 0;
    for (const ImVec4& p : uncovered_parts(clip, cover)) sum += area(p);
    EXPECT_FLOAT_EQ(sum, area(clip) - cover.width * cover.height);
}

TEST(CoveredDraws, ARepaintClearsOnlyWhatNoOpaqueDrawPaints) {
    // Only the addresses of these are used, to give each cover its own identity.
    int a = 0, b = 0;
    struct Case {
        const char* name;
        std::vector<OpaqueDraw> covers;
        std::vector<ImVec4> parts;
    };
    const Rect area{0, 0, 100, 50};
    // With two covers, either one alone would leave half of the area, so an empty result shows
    // that both are taken into account.
    const Case cases[] = {
        {"no cover: all of it", {}, {{0, 0, 100, 50}}},
        {"the video with bars above and below", {{&a, {0, 10, 100, 30}}}, {{0, 0, 100, 10}, {0, 40, 100, 50}}},
        {"two side by side covering it all", {{&a, {0, 0, 50, 50}}, {&b, {50, 0, 50, 50}}}, {}},
        {"a cover elsewhere", {{&a, {200, 0, 50, 50}}}, {{0, 0, 100, 50}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parts = window::uncleared_parts(area, c.covers);
        ASSERT_EQ(parts.size(), c.parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_TRUE(same(parts[i], c.parts[i])) << i;
    }
}

// Does nothing. Its address makes a command count as a callback, since ImGui tells callbacks from
// draws by a non-null UserCallback.
void marker(const ImDrawList*, const ImDrawCmd*) {}

// Six indices are two triangles. The offset also serves as a label by which the test recognises a
// command after the list has been edited.
ImDrawCmd draw_cmd(ImVec4 clip, unsigned first) {
    ImDrawCmd c;
    c.ClipRect = clip;
    c.IdxOffset = first;
    c.ElemCount = 6;
    return c;
}

ImDrawCmd callback_cmd(void* data) {
    ImDrawCmd c;
    c.UserCallback = marker;
    c.UserCallbackData = data;
    return c;
}

TEST(CoveredDraws, CommandsBeforeTheCoverAreCutThoseAfterItKeptAndAllPutBack) {
    int video = 0, other = 0;
    ImDrawList list(nullptr);
    list.CmdBuffer.push_back(draw_cmd({0, 0, 100, 100}, 0));   // the window's background
    list.CmdBuffer.push_back(callback_cmd(&other));            // a state change: kept
    list.CmdBuffer.push_back(draw_cmd({30, 30, 60, 60}, 6));   // wholly under the picture
    list.CmdBuffer.push_back(callback_cmd(&video));            // the opaque picture
    list.CmdBuffer.push_back(draw_cmd({0, 0, 100, 100}, 12));  // an overlay above it
    ImDrawList* lists[] = {&list};
    ImDrawData data;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    // A copy by value, needed because the skip changes the list's own buffer in place.
    const std::vector<ImDrawCmd> before(list.CmdBuffer.begin(), list.CmdBuffer.end());
    {
        // The object needs a name: its edits last until the end of this scope, and a temporary
        // would undo them before the checks. The cover spans y 20 to 80.
        const CoveredDrawSkip skip(&data, {OpaqueDraw{&video, Rect{0, 20, 100, 60}}});
        const ImVector<ImDrawCmd>& cmds = list.CmdBuffer;
        // Still five, though not the same five: the background became two commands and the one at
        // 30 to 60 went away.
        ASSERT_EQ(cmds.Size, 5);
        // The background: only the bars above and below the picture, the same triangles each.
        EXPECT_TRUE(same(cmds[0].ClipRect, {0, 0, 100, 20}));
        EXPECT_TRUE(same(cmds[1].ClipRect, {0, 80, 100, 100}));
        // Both halves of the background keep the original index range, and only their clip
        // rectangles differ.
        EXPECT_EQ(cmds[0].IdxOffset, 0u);
        EXPECT_EQ(cmds[1].ElemCount, 6u);
        EXPECT_EQ(cmds[2].UserCallbackData, &other);
        EXPECT_EQ(cmds[3].UserCallbackData, &video);
        EXPECT_TRUE(same(cmds[4].ClipRect, {0, 0, 100, 100}));
        EXPECT_EQ(cmds[4].IdxOffset, 12u);
    }
    // The skip has been destroyed by now, so size, clips and offsets must match the copy.
    ASSERT_EQ(list.CmdBuffer.Size, static_cast<int>(before.size()));
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_TRUE(same(list.CmdBuffer[static_cast<int>(i)].ClipRect, before[i].ClipRect)) << i;
        EXPECT_EQ(list.CmdBuffer[static_cast<int>(i)].IdxOffset, before[i].IdxOffset) << i;
    }
    // A cover whose draw is in no list hides nothing.
    {
        // No callback in the list carries this address. The box spans the whole window, so a
        // wrongly applied cover would remove commands.
        const CoveredDrawSkip skip(&data, {OpaqueDraw{&lists, Rect{0, 0, 100, 100}}});
        EXPECT_EQ(list.CmdBuffer.Size, 5);
        EXPECT_TRUE(same(list.CmdBuffer[0].ClipRect, {0, 0, 100, 100}));
    }
    list.CmdBuffer.clear();
}

// Claims its box as opaque without painting it, so that a fill drawn under it shows through
// exactly when the window did not skip it.
struct ClaimsItsBox : GpuPrimitive, OpaqueCover {
    bool claims;
    // Stays empty until prepare has run, and for good when claims is false.
    std::optional<Rect> box;
    explicit ClaimsItsBox(bool c) : claims(c) {}
    void prepare(const GpuViewport& vp) override {
        if (claims) box = Rect{float(vp.x), float(vp.y), float(vp.width), float(vp.height)};
    }
    void render(const GpuViewport&) override {}
    std::optional<Rect> opaque_box() const override { return box; }
};

TEST(CoveredDraws, TheWindowSkipsOnlyFillsUnderAClaimedBoxAndStillDrawsWhatIsAbove) {
    struct Tick {};
    using M = std::variant<Tick>;
    struct S {
        int frames = 0;
    };
    using Pixel = std::array<std::uint8_t, 4>;
    // Shared between the hook, which holds its own copy of the pointer, and the checks after the
    // run.
    auto pixels = std::make_shared<std::vector<Pixel>>();
    // Points of the 200 x 150 window (top-left origin): under the claiming primitive, under the
    // overlay above it, under the primitive that claims nothing, and on the bare background.
    const std::array<std::array<int, 2>, 4> points{{{50, 70}, {5, 5}, {150, 70}, {100, 140}}};
    // Runs for each presented frame and starts over each time, so the last frame's colours are
    // what remain.
    gpu::set_before_present([pixels, points](int, int height) {
        pixels->clear();
        for (const auto& p : points) {
            Pixel px{};
            // OpenGL counts rows from the bottom: in a height of 150, row 70 from the top is read
            // at 79.
            glReadPixels(p[0], height - 1 - p[1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            pixels->push_back(px);
        }
    });
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    auto under = [red](bool claims, bool overlay, Color above) {
        auto fill = container(space(Length::fill(), Length::fill()));
        fill.background(red);
        // Later layers are drawn on top, so the order here is red fill, claiming primitive, then
        // the small overlay.
        std::vector<Element> layers{
            fill, primitive(std::make_shared<ClaimsItsBox>(claims)).width(Length::fill()).height(Length::fill())};
        if (overlay) {
            auto top = container(space(Length::fixed(20), Length::fixed(20)));
            top.background(above);
            layers.push_back(top);
        }
        // Two of these side by side fill the top 200 by 100, leaving the last 50 rows bare for the
        // background point.
        return stack(std::move(layers)).width(100).height(100);
    };
    Application<S, M> app;
    app.boot = [] { return std::pair{S{}, Task<M>::none()}; };
    // The third tick closes the window, which ends the run.
    app.update = [](S& s, M) { return ++s.frames >= 3 ? Task<M>::close_window() : Task<M>::none(); };
    app.view = [under, blue](const S&) { return column({row({under(true, true, blue), under(false, false, blue)})}); };
    app.subscription = [](const S&) { return Subscription<M>::frames([](Clock::time_point) { return Tick{}; }); };
    AppSettings settings;
    settings.window_size = {200, 150};
    settings.vsync = false;
    settings.allow_offscreen = true;
    auto r = run(std::move(app), settings);
    // Removed before any check can leave the test, so that later windows in this process do not
    // call it.
    gpu::set_before_present({});
    // An error saying something "cannot" be done counts as an unsuitable machine and skips; other
    // errors fail below.
    if (!r && r.error().message.find("cannot") != std::string::npos) GTEST_SKIP() << r.error().message;
    ASSERT_TRUE(r) << r.error().message;
    ASSERT_EQ(pixels->size(), points.size());
    const Pixel background = (*pixels)[3];
    // Without this, a red background would let the next check pass even if nothing was skipped.
    EXPECT_NE(background, (Pixel{255, 0, 0, 255}));
    EXPECT_EQ((*pixels)[0], background) << "the fill under the claimed box is skipped";
    EXPECT_EQ((*pixels)[1], (Pixel{0, 0, 255, 255})) << "what is drawn above the box still is";
    EXPECT_EQ((*pixels)[2], (Pixel{255, 0, 0, 255})) << "a box nobody claims keeps its fill";
}

}  // namespace
}  // namespace corvanta::ui
