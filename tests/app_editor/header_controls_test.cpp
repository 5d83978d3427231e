// The editor header's aspect and sport selectors, driven as a user would in the editor the program
// boots: the pick list opened with a click and an entry clicked in its menu, the save dialog
// answered by a stand-in zenity, then what the program made of it.
#include <algorithm>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/views/editor_views.h"
#include "app/views/look/icons.h"
#include "editor_fixtures.h"
#include "menu_driving.h"
#include "project/project.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using telemetry::SportType;

// The editor with the clip opened through Open Video, answered by the stand-in.
void open_clip(JourneyDriver& d, FakeZenity& zenity, const fs::path& clip) {
    zenity.answer_video(clip);
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.document.timeline.clips.empty(); }));
}

// File > Save As... answered with `file`, written on a worker.
void save_as(JourneyDriver& d, FakeZenity& zenity, const fs::path& file) {
    fs::remove(file);
    zenity.answer_save(file);
    ASSERT_TRUE(click_menu(d, "File", "Save As..."));
    ASSERT_TRUE(
        run_until(d, [&](const AppState& s) { return s.lifecycle.project_path == file && !s.lifecycle.has_unsaved_changes; }));
}

ui::Application<AppState, Message> program_editor() {
    return menu_application(std::make_shared<ScriptedOpener>(), [](AppState&) {});
}

TEST(HeaderAspect, ChoosingPortraitMasksThePreviewAsOneUndoStepAndIsSaved) {
    const fs::path clip = make_clip("header_aspect.mp4", 1);
    ASSERT_FALSE(clip.empty());
    const fs::path file = test_home() / "Aspect.cvproj";
    FakeZenity zenity;
    JourneyDriver d(program_editor());
    open_clip(d, zenity, clip);
    EXPECT_EQ(d.find("header.aspect")->value, "Original");
    EXPECT_FALSE(d.find("preview.aspect_mask"));
    const auto undo_before = d.state().lifecycle.undo_manager.undo_label();

    ASSERT_TRUE(choose(d, "header.aspect", "9:16 Portrait"));
    EXPECT_EQ(d.state().document.overlay.aspect_ratio, 2);
    EXPECT_EQ(d.find("header.aspect")->value, "9:16 Portrait");
    EXPECT_TRUE(d.find("preview.aspect_mask"));  // the preview frames the 9:16 crop
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_label(), "Change Aspect Ratio");
    EXPECT_TRUE(d.state().lifecycle.has_unsaved_changes);

    // The same entry again is no change and no undo step.
    const auto depth = d.state().lifecycle.undo_manager.undo_depth();
    ASSERT_TRUE(choose(d, "header.aspect", "9:16 Portrait"));
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), depth);

    save_as(d, zenity, file);
    auto saved = project::Project::load(file);
    ASSERT_TRUE(saved) << saved.error().display();
    EXPECT_EQ(saved->project.overlay.active_aspect, project::AspectPreset::Portrait9x16);

    press(d, 'z', true);
    EXPECT_EQ(d.state().document.overlay.aspect_ratio, 0);
    EXPECT_FALSE(d.find("preview.aspect_mask"));
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_label(), undo_before);
}

TEST(HeaderSport, PickedSportFiltersTheCanvasAndIsSaved) {
    const fs::path clip = make_clip("header_sport.mp4", 1);
    ASSERT_FALSE(clip.empty());
    const fs::path file = test_home() / "Sport.cvproj";
    FakeZenity zenity;
    JourneyDriver d(program_editor());
    open_clip(d, zenity, clip);
    EXPECT_FALSE(d.state().document.project_sport_type);
    EXPECT_EQ(d.find("header.sport")->value, "");

    ASSERT_TRUE(choose(d, "header.sport", "Motorsport"));
    EXPECT_EQ(d.state().document.project_sport_type, SportType::Motorsport);
    EXPECT_EQ(d.state().overlay_canvas.activity_sport, static_cast<std::uint8_t>(SportType::Motorsport));
    EXPECT_TRUE(d.state().lifecycle.has_unsaved_changes);
    EXPECT_EQ(d.find("header.sport")->value, "Motorsport");
    EXPECT_EQ(d.find("header.sport_icon")->svg.id(),
              views::svg_icon(views::sport_icon_svg(SportType::Motorsport), 24, {0.95f, 0.95f, 0.96f, 1}).node().svg.id());

    save_as(d, zenity, file);
    EXPECT_FALSE(d.state().lifecycle.has_unsaved_changes);
    // Choosing the sport the project has changes nothing.
    ASSERT_TRUE(choose(d, "header.sport", "Motorsport"));
    EXPECT_FALSE(d.state().lifecycle.has_unsaved_changes);
    auto saved = project::Project::load(file);
    ASSERT_TRUE(saved) << saved.error().display();
    EXPECT_EQ(saved->project.sport, SportType::Motorsport);
}

// The drawer offers every kind to a project without a sport, so the header must not name one; once
// a sport is picked both agree, and a project saved without one stays without one.
TEST(HeaderSport, WithoutASportThePickerNamesNoneAndTheDrawerOffersAsForNone) {
    const fs::path clip = make_clip("header_no_sport.mp4", 1);
    ASSERT_FALSE(clip.empty());
    const fs::path file = test_home() / "NoSport.cvproj";
    FakeZenity zenity;
    JourneyDriver d(program_editor());
    open_clip(d, zenity, clip);
    ASSERT_FALSE(d.state().document.project_sport_type);
    const ui::Node* picker = d.find("header.sport");
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->value, "");
    EXPECT_EQ(picker->placeholder, "No sport");
    EXPECT_FALSE(picker->selected);
    EXPECT_FALSE(d.find("Cycling"));  // nowhere on screen until the list is opened

    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(d.click("Add Overlay"));
    ASSERT_TRUE(d.find("add_overlay_drawer"));
    // Kinds a Cycling project would not be offered.
    EXPECT_TRUE(d.find("add_overlay.Pace"));
    EXPECT_TRUE(d.find("add_overlay.G-Force"));

    save_as(d, zenity, file);
    auto saved = project::Project::load(file);
    ASSERT_TRUE(saved) << saved.error().display();
    EXPECT_FALSE(saved->project.sport);

    ASSERT_TRUE(choose(d, "header.sport", "Cycling"));
    EXPECT_EQ(d.find("header.sport")->value, "Cycling");
    EXPECT_FALSE(d.find("add_overlay.Pace"));
    EXPECT_FALSE(d.find("add_overlay.G-Force"));
    EXPECT_TRUE(d.find("add_overlay.Power Zone"));
}

TEST(HeaderSport, ListOffersFiveSportsAndShowsOneItDoesNotOffer) {
    struct Case {
        std::optional<SportType> project;
        const char* shown;
        std::optional<std::size_t> marked;
        SportType icon;
    } cases[] = {
        {std::nullopt, "", std::nullopt, SportType::Other},
        {SportType::Walking, "Walking", std::nullopt, SportType::Walking},
        {SportType::Swimming, "Swimming", std::nullopt, SportType::Swimming},
        {SportType::Drone, "Drone", 3, SportType::Drone},
    };
    for (const auto& c : cases) {
        AppState s = editor_state();
        s.document.project_sport_type = c.project;
        ui::testing::ViewHarness h(views::editor_header(s));
        const ui::Node* list = h.find("header.sport");
        ASSERT_TRUE(list);
        EXPECT_EQ(list->options, (std::vector<std::string>{"Cycling", "Running", "Motorsport", "Drone", "Other"}));
        EXPECT_EQ(list->value, c.shown);
        EXPECT_EQ(list->selected, c.marked) << c.shown;
        EXPECT_EQ(h.find("header.sport_icon")->svg.id(),
                  views::svg_icon(views::sport_icon_svg(c.icon), 24, {0.95f, 0.95f, 0.96f, 1}).node().svg.id())
            << c.shown;
        // Each entry sends the sport it names.
        const auto sent = h.select<Message>("header.sport", 4);
        ASSERT_EQ(sent.size(), 1u);
        const auto* p = get_if<Message::Project>(&sent[0]);
        ASSERT_TRUE(p);
        const auto* set = get_if<ProjectMessage::SetSportType>(&p->message);
        ASSERT_TRUE(set);
        EXPECT_EQ(set->sport, SportType::Other);
    }
    AppState s = editor_state();
    ui::testing::ViewHarness h(views::editor_header(s));
    EXPECT_EQ(h.find("header.aspect")->options,
              (std::vector<std::string>{"Original", "16:9 Landscape", "9:16 Portrait", "1:1 Square", "4:5 Portrait"}));
    EXPECT_TRUE(h.exists("Sport \u2014 drives the sidebar overlay filter"));
    EXPECT_TRUE(h.exists("Untitled Project"));
}

// A clip whose file name is long, as cameras and renamed files give them, leaves both selectors
// where they can be used: the name is shortened in the header and shown whole on hover.
TEST(HeaderSelectors, ALongClipNameLeavesTheAspectAndSportSelectorsInReach) {
    const std::string names[] = {"VID_20250716_101500_morning_loop_over_the_pass.mp4",
                                 "VID_20250716_101500_morning_loop_over_the_pass_with_the_club_and_friends_4k.mp4"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path clip = make_clip(name, 1);
        ASSERT_FALSE(clip.empty());
        FakeZenity zenity;
        JourneyDriver d(program_editor());
        open_clip(d, zenity, clip);
        ASSERT_TRUE(choose(d, "header.aspect", "9:16 Portrait")) << d.last_refusal().value_or("");
        EXPECT_EQ(d.find("header.aspect")->value, "9:16 Portrait");
        ASSERT_TRUE(choose(d, "header.sport", "Running")) << d.last_refusal().value_or("");
        EXPECT_EQ(d.state().document.project_sport_type, SportType::Running);
        const std::string shown = d.find("header.clip_name")->text.content;
        EXPECT_EQ(d.hover_tip("header.clip_name").value_or(shown), name) << "shown: " << shown;
    }
}

// The texts a header part draws, in order (a tooltip's tip is not drawn until hovered).
std::vector<const ui::Node*> drawn_texts_under(const ui::Node& n) {
    std::vector<const ui::Node*> out;
    if (n.kind == ui::Kind::Text && !n.text.content.empty()) out.push_back(&n);
    const std::size_t count = n.kind == ui::Kind::Tooltip ? std::min<std::size_t>(1, n.children.size()) : n.children.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto more = drawn_texts_under(n.children[i].node());
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

// Every text the header draws has the room its line needs, and that lies inside the window and
// inside each part that clips it.
void expect_texts_whole(const ui::Node& n, ui::Rect room) {
    if (n.clip) {
        const float x0 = std::max(room.x, n.bounds.x), y0 = std::max(room.y, n.bounds.y);
        room = {x0, y0, std::min(room.right(), n.bounds.right()) - x0, std::min(room.bottom(), n.bounds.bottom()) - y0};
    }
    if (n.kind == ui::Kind::Text && !n.text.content.empty()) {
        const ui::FixedTextMeasurer measure;
        const std::string line = ui::drawn_line(measure, n, 16);
        const float drawn = measure.width(line, n.text.font, ui::text_pixels(n, 16));
        const ui::Rect& r = n.bounds;
        EXPECT_LE(drawn, r.width + 0.01f) << "\"" << line << "\" is squeezed into a box " << r.width << " wide";
        EXPECT_TRUE(r.x >= room.x - 0.01f && r.x + drawn <= room.right() + 0.01f && r.y >= room.y - 0.01f &&
                    r.bottom() <= room.bottom() + 0.01f)
            << "\"" << line << "\" at " << r.x << "-" << r.x + drawn << " is cut by " << room.x << "-" << room.right();
    }
    const std::size_t count = n.kind == ui::Kind::Tooltip ? std::min<std::size_t>(1, n.children.size()) : n.children.size();
    for (std::size_t i = 0; i < count; ++i) expect_texts_whole(n.children[i].node(), room);
}

// In a narrow window the header's controls and texts stay whole, apart and inside it: the clip
// name gives way, cut to its room and whole on hover, and the selectors stay in reach; the In/Out
// range gives way part by part, keeping the ends the user set, and is whole on hover. At 800 wide a
// name of forty letters took the left half and squeezed both selectors to their arrows, and the
// range ran past the window's edge.
TEST(HeaderSelectors, ANarrowWindowKeepsEveryControlWholeApartAndInside) {
    const char* controls[] = {"header.aspect",  "header.sport",      "header.sport_icon", "transport.start", "transport.back",
                              "transport.play", "transport.forward", "transport.end",     "header.playhead", "header.duration"};
    const std::string names[] = {"a.mp4", "GX010123_morning_ride_over_the_pass_2025-07-16.mp4"};
    struct Range {
        const char* name;
        bool in, out;  // set: In at 0:05, Out 15 s before the end
    } ranges[] = {{"no range", false, false}, {"an In", true, false}, {"an Out", false, true}, {"an In and an Out", true, true}};
    const ui::FixedTextMeasurer measure;
    for (const float width : {800.0f, 1000.0f, 1400.0f, 1920.0f})
        for (const std::string& name : names)
            for (const double duration : {75.0, 4000.0})  // the longest readout: 1:06:40
                for (const Range& range : ranges) {
                    SCOPED_TRACE(fmt::format("{} wide, {}, {} s, {}", width, name, duration, range.name));
                    AppState s = editor_state();
                    s.active_video_path = fs::path("/clips") / name;
                    s.duration_seconds = duration;
                    s.editor.timeline_canvas.video_duration = duration;
                    s.document.in_point = range.in ? 5 : 0;
                    s.document.out_point = range.out ? duration - 15 : duration;
                    ui::testing::ViewHarness h(views::editor_header(s), {width, 900});
                    expect_texts_whole(h.root(), {0, 0, width, 900});
                    std::vector<std::pair<std::string, ui::Rect>> placed;
                    for (const char* id : controls) {
                        const auto r = h.rect(id);
                        ASSERT_TRUE(r) << id;
                        EXPECT_GE(r->x, 0.0f) << id;
                        EXPECT_LE(r->x + r->width, width) << id << " leaves the window";
                        // A ghost button draws only its icon at rest.
                        const ui::Node* n = h.find(id);
                        placed.emplace_back(id, n->kind == ui::Kind::Button ? n->children[0].node().bounds : *r);
                    }
                    const auto name_box = h.rect("header.clip_name");
                    ASSERT_TRUE(name_box);
                    placed.emplace_back("header.clip_name", *name_box);

                    // The range: its texts are the whole range's, some left out; wide windows show it
                    // all, and what the user set shows whenever any of it does.
                    const std::string in = views::time_text(s.document.in_point), out = views::time_text(s.document.out_point);
                    const std::string seconds = fmt::format("({:.1f}s)", s.document.out_point - s.document.in_point);
                    const std::vector<std::string> whole{"|", "IN:", in, "OUT:", out, seconds};
                    const ui::Node* shown_range = h.find("header.range");
                    EXPECT_EQ(shown_range != nullptr, range.in || range.out);
                    std::vector<std::string> texts;
                    if (shown_range) {
                        std::optional<ui::Rect> ink;
                        for (const ui::Node* t : drawn_texts_under(*shown_range)) {
                            texts.push_back(t->text.content);
                            const ui::Rect& r = t->bounds;
                            if (!ink) ink = r;
                            const float x0 = std::min(ink->x, r.x), y0 = std::min(ink->y, r.y);
                            ink = ui::Rect{x0, y0, std::max(ink->right(), r.right()) - x0,
                                           std::max(ink->bottom(), r.bottom()) - y0};
                        }
                        if (ink) placed.emplace_back("the range", *ink);
                        auto next = whole.begin();
                        for (const std::string& t : texts) {
                            next = std::find(next, whole.end(), t);
                            ASSERT_NE(next, whole.end()) << "\"" << t << "\" is not the range's, or out of its order";
                            ++next;
                        }
                        const auto shows = [&](const std::string& t) {
                            return std::find(texts.begin(), texts.end(), t) != texts.end();
                        };
                        if (!texts.empty()) {
                            EXPECT_TRUE(!range.in || (shows("IN:") && shows(in))) << "the In set is left out";
                            EXPECT_TRUE(!range.out || (shows("OUT:") && shows(out))) << "the Out set is left out";
                        }
                        if (width >= 1000) {
                            EXPECT_EQ(texts, whole);
                        }
                        if (!texts.empty() && texts != whole) {
                            EXPECT_EQ(h.hover_tip("header.range").value_or(""),
                                      fmt::format("IN: {} OUT: {} {}", in, out, seconds));
                        }
                    }
                    // With room for one end's readout beside a short name, a range of one end shows it.
                    if (width == 800 && name == names[0] && range.in != range.out) {
                        EXPECT_FALSE(texts.empty()) << "the range gave way wholly";
                    }
                    for (std::size_t i = 0; i < placed.size(); ++i)
                        for (std::size_t j = i + 1; j < placed.size(); ++j) {
                            const auto& [a, ra] = placed[i];
                            const auto& [b, rb] = placed[j];
                            const bool apart = ra.right() + 1 <= rb.x || rb.right() + 1 <= ra.x || ra.bottom() + 1 <= rb.y ||
                                               rb.bottom() + 1 <= ra.y;
                            EXPECT_TRUE(apart) << a << " and " << b << " are not a pixel apart";
                        }
                    // The pick lists keep the width of their longest entry, so every entry reads whole.
                    for (const char* id : {"header.aspect", "header.sport"}) {
                        const ui::Node* list = h.find(id);
                        float longest = measure.width(list->placeholder, list->text.font, 12);
                        for (const auto& o : list->options) longest = std::max(longest, measure.width(o, list->text.font, 12));
                        EXPECT_GE(h.rect(id)->width, longest + 8 + 8 + 12 - 0.01f) << id << " is squeezed";
                        ui::testing::ViewHarness fresh(views::editor_header(s), {width, 900});
                        fresh.click_any(id);
                        EXPECT_FALSE(fresh.last_refusal()) << id << ": " << fresh.last_refusal().value_or("");
                    }
                    // The name draws inside its box, whole on hover when cut.
                    const auto drawn = h.drawn_text("header.clip_name");
                    ASSERT_TRUE(drawn);
                    EXPECT_LE(measure.width(*drawn, h.find("header.clip_name")->text.font, 13), name_box->width + 0.01f)
                        << "\"" << *drawn << "\" runs past its box";
                    if (*drawn != name) {
                        EXPECT_EQ(h.hover_tip("header.clip_name").value_or(""), name);
                    }
                }
}

// A press on the time readout opens its input with the keyboard there and the time selected: a
// time typed straight away replaces it, and Enter moves the playhead there and closes the input.
TEST(HeaderTime, ATimeTypedAfterAPressOnTheReadoutMovesThePlayhead) {
    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = 90;
    const fs::path clip = make_clip("header_time.mp4", 90);
    ASSERT_FALSE(clip.empty());
    FakeZenity zenity;
    JourneyDriver d(menu_application(opener, [](AppState&) {}));
    open_clip(d, zenity, clip);
    for (const auto& [typed, seconds, shown] : {std::tuple{"1:05", 65.0, "1:05"}, std::tuple{"12", 12.0, "0:12"}}) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(d.click("header.playhead"));
        ASSERT_TRUE(d.find("header.timecode_input"));
        d.type(typed);
        d.key(ui::keys::Return);
        EXPECT_DOUBLE_EQ(d.state().playhead_time, seconds);
        EXPECT_FALSE(d.find("header.timecode_input")) << "the input stays open";
        ASSERT_TRUE(d.find("header.playhead"));
        EXPECT_TRUE(ui::find_by_text(*d.find("header.playhead"), shown)) << "the readout does not show " << shown;
    }
}

// Taking the keyboard away from the open time input closes it and drops what was typed: the
// playhead stays, and the readout is back showing it. A press elsewhere in the window (on a
// label or on a button) and one Escape each do it.
TEST(HeaderTime, APressAwayOrEscapeClosesTheTimeInputAndLeavesThePlayhead) {
    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = 90;
    const fs::path clip = make_clip("header_time_away.mp4", 90);
    ASSERT_FALSE(clip.empty());
    FakeZenity zenity;
    JourneyDriver d(menu_application(opener, [](AppState&) {}));
    open_clip(d, zenity, clip);
    ASSERT_TRUE(d.click("header.playhead"));
    d.type("0:12");
    d.key(ui::keys::Return);
    ASSERT_DOUBLE_EQ(d.state().playhead_time, 12.0);
    const std::pair<const char*, std::function<bool()>> ways[] = {
        {"a press on the duration beside it", [&] { return d.click("header.duration"); }},
        {"a press on a button elsewhere", [&] { return d.click("rail_Overlays"); }},
        {"Escape", [&] { return d.key(ui::keys::Escape), true; }},
    };
    for (const auto& [way, away] : ways) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(d.click("header.playhead"));
        ASSERT_TRUE(d.find("header.timecode_input"));
        d.type("1:05");
        ASSERT_TRUE(away());
        EXPECT_FALSE(d.find("header.timecode_input")) << "the input stays open";
        EXPECT_DOUBLE_EQ(d.state().playhead_time, 12.0) << "the typed time was gone to";
        ASSERT_TRUE(d.find("header.playhead"));
        EXPECT_TRUE(ui::find_by_text(*d.find("header.playhead"), "0:12")) << "the readout does not show the playhead";
        EXPECT_TRUE(d.state().editor.timecode_input.empty());
        // Typing now reaches no time input.
        d.type("3");
        EXPECT_DOUBLE_EQ(d.state().playhead_time, 12.0);
    }
}

}  // namespace
}  // namespace corvanta::app
