// A seeded user makes 200 edits through the views: clicks on clips, bars, the canvas and the
// inspector's controls, menu items and shortcuts through the installed menu bar, drags of clips,
// overlay bars and the In/Out handles, visibility edits of the overlays, splits, nudges, imports
// of clips and rides through the stand-in dialog, saves and reopens at a random playhead, and
// crashes: the editor gone without a word as a kill leaves it, and the next start takes up
// "Recover Unsaved Work". After each action the editor must keep the promises a user relies on:
//  - the unsaved mark (the title's dot) is on exactly when the document differs from the last
//    save or open (recovered work is unsaved until it is saved);
//  - every undo step, recorded or undone, changed the document, and a gesture's step carries the
//    gesture's label ("Move Clip", "Trim Video", "Change Visibility"...);
//  - what a save writes reopens as the same document;
//  - the work recovered after a crash is the document the last autosave wrote;
//  - undoing everything gives back the document the history started from, and redoing it all
//    gives back the edits.
// The document is what a save writes, less what only the view keeps (the playhead, the active
// clip, the sidebars' widths, the name, the path and the times a save stamps).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sstream>

#include "app/app.h"
#include "app/handlers/overlay_rows.h"
#include "app/project_files/save_queue.h"
#include "app/project_io/apply_project.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/views/modal_keys.h"
#include "app_editor/menu_driving.h"
#include "common/saved_record.h"
#include "common/tone_clip.h"
#include "compositor/overlay_records/kelvo_records.h"
#include "core/json/value.h"
#include "platform/process.h"
#include "project/autosave.h"
#include "project/project.h"
#include "ui/timeline/canvas.h"
#include "ui/timeline/hit_testing.h"
#include "ui/traverse.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
namespace tl = ui::timeline;

// CV_ACTIONS is read once, when the program's statics are set up. A value atoi cannot read counts
// as 0: the loop is then skipped and just the closing undo and redo run.
const int kActions = std::getenv("CV_ACTIONS") ? std::atoi(std::getenv("CV_ACTIONS")) : 200;

// ---- media -------------------------------------------------------------------------------------

fs::path small_clip(const std::string& name, int seconds, const std::string& colour) {
    // The file name is the whole key of this cache. A clip already there is returned unchecked, so
    // a new length or colour under an old name would go unnoticed; give it a new name instead.
    const fs::path out = test_home() / name;
    if (fs::exists(out)) return out;
    auto r =
        platform::run_process(corvanta::testing::tone_clip_command("color=c=" + colour + ":size=320x180:rate=30", seconds, out));
    // A failed encode gives an empty path, which SetUp asserts against before the journey starts.
    return r && r->exit_code == 0 ? out : fs::path{};
}

// The files the imports pick from by index. Adding one changes what pick() returns for the same
// draw, and with it the journeys of the seeds.
struct Media {
    std::vector<fs::path> clips;
    std::vector<fs::path> rides;
};

// Made at the first call and shared by the seeds that run in the same process. The clips last 2,
// 3, 2 and 3 seconds and differ in colour. A clip that could not be made stays in the list as an
// empty path.
const Media& media() {
    static const Media m = [] {
        Media out;
        const char* colours[] = {"0x404040", "0x204080", "0x802040", "0x208040"};
        for (int i = 0; i < 4; ++i) out.clips.push_back(small_clip(fmt::format("random_edit_{}.mp4", i), 2 + i % 2, colours[i]));
        for (int i = 0; i < 3; ++i) out.rides.push_back(make_gpx(fmt::format("random_ride_{}.gpx", i), 60 + 30 * i, 5 * i));
        return out;
    }();
    return m;
}

// ---- the document ------------------------------------------------------------------------------

using corvanta::testing::Document;

// The journey's checks compare documents taken here, so a field document_of leaves out can change
// without a finding.
Document document_now(const AppState& s) { return corvanta::testing::document_of(s); }

// A failure to write or to read back becomes a string value instead of stopping the test, so the
// report still has a line for it. Two projects that fail in the same way compare equal here;
// diff_text has a last line for that case.
json::Value as_json(const project::Project& p) {
    auto text = project::project_to_text(p);
    if (!text) return json::Value("<not written: " + text.error().display() + ">");
    auto value = json::parse(*text);
    return value ? std::move(*value) : json::Value("<written text does not read back>");
}

// What no undo step holds stays as it is through undo and redo: the sport, the units, the sound's
// volume and mute, and the Kelvo overlays.
Document with_what_undo_keeps(Document d, const Document& now) {
    // The values are copied from the document as it is after the undos, which makes these fields
    // compare equal by construction. A setting that becomes undoable must leave this list, or its
    // undo goes unchecked; one that stops being undoable must join it.
    d.record.sport = now.record.sport;
    d.record.display.unit_system = now.record.display.unit_system;
    d.record.audio = now.record.audio;
    d.record.overlay.kelvo_overlays = now.record.overlay.kelvo_overlays;
    d.record.overlay.kelvo_timeline_clips = now.record.overlay.kelvo_timeline_clips;
    return d;
}

// A reopen numbers the clips afresh: a clip is named by its place on the timeline.
Document by_place(Document d) {
    // Both sides of a comparison must pass through here. Clips with ids 7 and 9 become 0 and 1,
    // and a group holding 7 and 9 then holds 0 and 1. Inside this function tl is the timeline
    // record, not the namespace alias.
    std::map<std::uint64_t, std::uint64_t> place;
    auto& tl = d.record.timeline;
    // The old id has to go into the map before it is overwritten, since the groups below still
    // name the clips by it.
    for (std::size_t i = 0; i < tl.clips.size(); ++i) place[tl.clips[i].id] = i, tl.clips[i].id = i;
    // A group's id that no clip carries is moved up by 1000, so 12 becomes 1012 and cannot pass
    // for the clip at place 12. The count() test also keeps operator[] from adding an entry for
    // it.
    for (auto& g : tl.groups)
        for (auto& id : g.clip_ids) id = place.count(id) ? place[id] : 1000 + id;
    return d;
}

// Text of up to 120 bytes stays whole; 121 bytes become the first 117 and three dots, 120 again.
std::string shown(const json::Value& v) {
    std::string d = v.describe();
    return d.size() > 120 ? d.substr(0, 117) + "..." : d;
}

// Field-by-field differences, one line each ("timeline.clips[1].duration: 2 -> 1.5").
void diff(const json::Value& a, const json::Value& b, const std::string& path, std::vector<std::string>& out) {
    // Equal subtrees end here, so the walk goes down just where something differs. The limit of 12
    // lines is tested on entry and not at the pushes, so the list can run a little past it, for
    // instance when one object has many absent members.
    if (out.size() >= 12 || a == b) return;
    if (a.is_object() && b.is_object()) {
        // This pass takes the members of a: those b lacks and those both have. The next loop adds
        // what b alone has, so a shared member is compared once.
        for (const auto& m : a.as_object()) {
            const auto* other = b.find(m.key);
            const std::string p = path.empty() ? m.key : path + "." + m.key;
            if (!other)
                out.push_back(p + ": " + shown(m.value) + " -> (absent)");
            else
                diff(m.value, *other, p, out);
        }
        for (const auto& m : b.as_object())
            if (!a.find(m.key)) out.push_back((path.empty() ? m.key : path + "." + m.key) + ": (absent) -> " + shown(m.value));
        return;
    }
    if (a.is_array() && b.is_array()) {
        const auto &x = a.as_array(), &y = b.as_array();
        // Items are paired by index, not by identity. Taking the first of three clips away gives
        // the count line and then differences in the two places that are left, because the later
        // clips moved down.
        if (x.size() != y.size()) out.push_back(fmt::format("{}: {} items -> {} items", path, x.size(), y.size()));
        for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) diff(x[i], y[i], fmt::format("{}[{}]", path, i), out);
        return;
    }
    // Reached by plain values and by two values of different kinds, such as an object against a
    // string.
    out.push_back(path + ": " + shown(a) + " -> " + shown(b));
}

// A short hint, not a proof: a missing latitude prints as 0, and two tracks that differ in the
// middle can give the same text. Whether they differ is decided by the comparison in diff_text.
std::string point_text(const corvanta::testing::DocumentSamples& s) {
    const auto& p = s.points;
    if (p.empty()) return "0 samples";
    return fmt::format("{} samples, first at {}, last at {}", p.size(), p.front().latitude.value_or(0),
                       p.back().latitude.value_or(0));
}

// The documents' differences, one line each.
std::string diff_text(const Document& a, const Document& b) {
    // The samples of the tracks sit beside the record and not in it, so they need a comparison of
    // their own after the record's JSON. Differences run from a to b: callers pass the expected
    // document first.
    std::vector<std::string> lines;
    diff(as_json(a.record), as_json(b.record), "", lines);
    if (a.points.size() != b.points.size()) lines.push_back(fmt::format("tracks: {} -> {}", a.points.size(), b.points.size()));
    for (std::size_t i = 0; i < std::min(a.points.size(), b.points.size()); ++i)
        if (!(a.points[i] == b.points[i]))
            lines.push_back(fmt::format("track {} samples: {} -> {}", i, point_text(a.points[i]), point_text(b.points[i])));
    // The documents' own comparison has the last word. Without this line a difference lost in the
    // written text would be reported with an empty explanation.
    if (lines.empty() && !(a == b)) lines.push_back("(a difference the saved text does not show)");
    std::string out;
    for (const auto& l : lines) out += "\n      " + l;
    return out;
}

// ---- the journey -------------------------------------------------------------------------------

struct Finding {
    // The number of actions already logged when the finding was made. An action joins the log
    // after it returns, so a finding made inside the fifth action carries 4, while one made by
    // check() after it carries 5.
    std::size_t action;
    std::string check, detail;
};

// The test's parameter is the seed. An action changes the editor and may leave in expected_labels
// what its undo step should be called; check() then holds the editor against baseline and the undo
// history and clears the labels. Broken promises are gathered in findings instead of asserted, so
// a journey runs to its end and one report shows them together with the actions that led there.
class RandomEditsJourney : public ::testing::TestWithParam<unsigned> {
protected:
    // It belongs to the fixture and not to the driver because the editor started after a crash is
    // given the same opener.
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    // Held by pointer because a crash destroys the editor and builds a new one in its place.
    std::unique_ptr<JourneyDriver> driver;
    // The one source of chance in the journey. The order of the draws is part of what a seed
    // means: one more draw in an action shifts the choices after it, and a known seed then plays a
    // different journey.
    std::mt19937 rng;
    // One project file per seed, so the journeys do not open one another's saves.
    fs::path file;

    // What was done, in order, including actions that found nothing to act on. It is printed with
    // the findings.
    std::vector<std::string> actions;
    std::vector<Finding> findings;
    Document baseline;              // the document at the last save or open
    bool baseline_unsaved = false;  // recovered work no file holds: unsaved whatever it is
    Document history_start;         // the document the undo history starts from
    bool history_complete = true;   // no step fell off the bottom of the undo stack since then
    // The labels a step the action records may carry (none: the action's step is not checked).
    std::vector<std::string> expected_labels;

    void SetUp() override {
        opener->duration = 3;
        opener->width = 320, opener->height = 180;
        script_project_players(opener);
        // A failed assertion here skips the test body but not TearDown, which copes with a driver
        // that was not made yet.
        for (const auto& c : media().clips) ASSERT_FALSE(c.empty());
        file = test_home() / fmt::format("Random Edits {}.cvproj", GetParam());
        // The journey must start without a file: save() tells a first write from a rewrite by
        // whether the file was there, and crash_and_recover() opens the file if it exists.
        fs::remove(file);
        zenity.answer_save(file);
        rng.seed(GetParam());
        std::error_code ec;
        fs::remove_all(*corvanta::project::autosave_folder(), ec);  // no other journey's work to recover
        // A returning user's layout whose first overlay shows for a while: it has a bar to drag.
        JourneyStart start;
        // The seed writes straight into the document, past the handlers, so the timeline's bars
        // have to be rebuilt from it by hand. Without that, overlay_bar() could find no bar for
        // this overlay.
        start.seed = [](AppState& s) {
            auto& first = s.document.overlay.layout.elements.at(0);
            first.visibility_mode = compositor::layout::VisibilityMode::Timed;
            first.visibility_window = compositor::layout::VisibilityWindow{1.0, 4.0, 0.5f, 0.5f};
            handlers::rebuild_overlay_bars(s.editor, s.document);
        };
        driver = std::make_unique<JourneyDriver>(journey_editor(opener, std::move(start)));
        // The document as the editor starts is both the clean state for the unsaved mark and the
        // bottom of the undo history.
        baseline = history_start = document_now(state());
    }
    void TearDown() override {
        // The editor goes first, while the scripted players are still in place; then they are put
        // back for the tests that follow.
        driver.reset();
        restore_project_players();
    }

    // References taken through d() or state() end with the driver, so none may be held across
    // crash_and_recover().
    Driver& d() { return *driver; }
    const AppState& state() { return driver->state(); }

    // For an empty list it returns 0 without drawing, so a caller must test for empty before it
    // indexes. The remainder is used instead of a standard distribution because the standard
    // leaves a distribution's algorithm open, and a seed could then differ between standard
    // libraries.
    std::size_t pick(std::size_t n) { return n == 0 ? 0 : rng() % n; }
    // Ten thousand even steps, with lo included and hi not. uniform(-3, 3) moves in steps of
    // 0.0006, and a draw of 5000 gives exactly 0.
    double uniform(double lo, double hi) { return lo + (hi - lo) * (rng() % 10000) / 10000.0; }
    bool chance(int percent) { return static_cast<int>(rng() % 100) < percent; }

    void note(std::string check, std::string detail) {
        findings.push_back({actions.size(), std::move(check), std::move(detail)});
    }

    // ---- places in the window ----

    std::optional<ui::Rect> rect_of(std::string_view id) {
        // Looked up afresh at each call because the layout moves as sidebars open and rows come
        // and go. An absent node gives no rectangle, which the actions turn into a line in the
        // log.
        ui::Node* n = d().find(id);
        if (!n) return std::nullopt;
        const auto chain = ui::locate(d().runtime().tree(), n->path, d().runtime().widgets(), {0, 0, 1e6f, 1e6f});
        if (chain.empty()) return std::nullopt;
        return chain.back().rect;
    }
    const tl::TimelineCanvas& canvas() { return state().editor.timeline_canvas; }
    // Takes a point in the timeline widget's own coordinates and gives it in the window's. A place
    // left of the content or in the last 4 pixels is refused, so a time scrolled out of view is
    // not pressed; y is not checked.
    std::optional<ui::Point> on_timeline(float x, float y) {
        auto r = rect_of("timeline.widget");
        if (!r || x < tl::content_origin || x > r->width - 4) return std::nullopt;
        return ui::Point{r->x + x, r->y + y};
    }
    // 48 is a height inside the video row, measured from the widget's top. It has to follow the
    // timeline's layout: a press beside the row would not reach the clips.
    std::optional<ui::Point> on_video_row(double t) { return on_timeline(canvas().x_of(t), 48); }

    // The pointer is brought to the start before the press, then moved in equal steps. With 8
    // steps an 80 pixel drag goes 10 pixels at a time, and the last step has f = 1, so the release
    // comes where the pointer already is.
    void drag(ui::Point from, ui::Point to, int steps = 8) {
        d().move(from);
        d().input(ui::PointerPressed{from, ui::MouseButton::Left});
        for (int i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            d().move({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        d().input(ui::PointerReleased{to, ui::MouseButton::Left});
        // Time for the messages of the release to be handled before the action returns and the
        // document is compared.
        d().advance(50ms, 10ms);
    }

    // Holds copies of rectangles and texts rather than nodes, because the list is used after the
    // walk and a click can rebuild the tree the nodes live in.
    struct Clickable {
        ui::Rect rect;
        ui::Kind kind;
        std::string label;
        std::vector<std::string> options;
        ui::Rect menu;  // where a pick list draws its options
        float row = 0;  // the height of one option
    };
    // The controls drawn inside `area`, with the text they show.
    std::vector<Clickable> controls_in(ui::Rect area) {
        std::vector<Clickable> out;
        auto& tree = d().runtime().tree();
        ui::visit(tree, [&](ui::Node& n) {
            if (n.kind != ui::Kind::Button && n.kind != ui::Kind::Checkbox && n.kind != ui::Kind::Toggler &&
                n.kind != ui::Kind::PickList && n.kind != ui::Kind::Slider)
                return true;
            const auto chain = ui::locate(tree, n.path, d().runtime().widgets(), {0, 0, 1e6f, 1e6f});
            if (chain.empty()) return true;
            const ui::Rect r = chain.back().rect;
            const ui::Point mid = r.center();
            // A control counts by its middle: one that reaches into the area from outside is left
            // out, since the clicks go to the middle. Anything thinner than 2 pixels is taken as
            // not shown.
            if (r.width < 2 || r.height < 2 || mid.x < area.x || mid.x > area.right() || mid.y < area.y || mid.y > area.bottom())
                return true;
            // A button often has its words in text nodes below it, so these are joined to its own
            // text. The length is tested before a piece is added, so the label can end up longer
            // than 60.
            std::string label = n.text.content;
            ui::visit(n, [&](ui::Node& inner) {
                if (inner.kind == ui::Kind::Text && label.size() < 60) label += (label.empty() ? "" : " ") + inner.text.content;
                return true;
            });
            Clickable c{r, n.kind, label, n.options, {}, 0};
            if (n.kind == ui::Kind::PickList) {
                // A size of 0 means the node sets none and the runtime's default applies. The row
                // height depends on it, so a wrong size here would make inspector_action() click
                // another option than the one it logs.
                const float size = n.text.size > 0 ? n.text.size : d().runtime().default_text_size();
                const ui::Size w = d().runtime().window();
                c.menu = ui::pick_list_menu_rect(n, r, size, {0, 0, w.width, w.height});
                c.row = ui::pick_list_option_height(n, size);
            }
            out.push_back(std::move(c));
            return true;
        });
        return out;
    }

    // Asks the same function the views use for a modal's keys, so the test needs no list of
    // dialogs of its own.
    bool modal_open() { return views::modal_keys(state()).has_value(); }

    // Clicks the last text shown as `text`: a dialog's layer is drawn above, and after, the window.
    bool click_top(std::string_view text) {
        // Later matches replace earlier ones, so the last in tree order wins. click_in_inspector()
        // below does the opposite and keeps the first one that lies in the sidebar.
        ui::Node* found = nullptr;
        ui::visit(d().runtime().tree(), [&](ui::Node& n) {
            if (n.kind == ui::Kind::Text && n.text.content == text) found = &n;
            return true;
        });
        if (!found) return false;
        const auto chain = ui::locate(d().runtime().tree(), found->path, d().runtime().widgets(), {0, 0, 1e6f, 1e6f});
        if (chain.empty()) return false;
        d().click(chain.back().rect.center());
        d().advance(50ms, 10ms);
        return true;
    }

    // Clicks the text in the inspector (the right sidebar).
    bool click_in_inspector(std::string_view text) {
        // The same word can stand in other parts of the window, so a match has to have its middle
        // in the right sidebar's width and below the top 60 pixels. With that sidebar hidden there
        // may be no match, and the caller logs it.
        const ui::Size w = d().runtime().window();
        const float left = w.width - state().editor.right_sidebar_width;
        std::optional<ui::Point> at;
        ui::visit(d().runtime().tree(), [&](ui::Node& n) {
            if (at || n.kind != ui::Kind::Text || n.text.content != text) return true;
            const auto chain = ui::locate(d().runtime().tree(), n.path, d().runtime().widgets(), {0, 0, 1e6f, 1e6f});
            if (chain.empty()) return true;
            const ui::Point mid = chain.back().rect.center();
            if (mid.x >= left && mid.y > 60 && mid.y < w.height) at = mid;
            return true;
        });
        if (!at) return false;
        d().click(*at);
        d().advance(50ms, 10ms);
        return true;
    }

    // ---- the actions ----

    std::string import_clips() {
        // One to three clips, and the same file may be chosen more than once; the timeline then
        // holds two clips of one source.
        std::vector<fs::path> chosen;
        const std::size_t n = 1 + pick(3);
        for (std::size_t i = 0; i < n; ++i) chosen.push_back(media().clips[pick(media().clips.size())]);
        zenity.answer_videos(chosen);
        const std::size_t before = state().document.timeline.clips.size();
        // The label depends on where the user is: the start screen, an editor with an empty
        // timeline, or one that already has clips.
        const char* button = state().screen == Screen::Welcome ? "Open Video" : before == 0 ? "+ Load Video" : "+ Add Clip";
        if (state().screen == Screen::Editor) {
            // A hidden sidebar comes back the way a user brings it back.
            if (!d().find("rail_Files") || !d().find(button)) click_menu(d(), "View", "Toggle Left Sidebar");
            d().click("rail_Files");
        }
        if (!d().click(button)) return fmt::format("import {} clip(s): no \"{}\" button", n, button);
        // The outcome of the wait is not read here. An import that brings too few clips shows in
        // the log through the counts before and after.
        run_until(
            d(), [&](const AppState& s) { return s.document.timeline.clips.size() >= before + n; }, 3s);
        return fmt::format("import {} clip(s) with \"{}\" ({} -> {} clips)", n, button, before,
                           state().document.timeline.clips.size());
    }

    std::string import_ride() {
        const std::size_t i = pick(media().rides.size());
        zenity.answer_telemetry(media().rides[i]);
        // A copy, not a reference: the wait below compares the live list with the list as it was
        // before the click.
        const auto before = state().document.track_manager.entries;
        const bool welcome = state().screen == Screen::Welcome;
        if (welcome ? !d().click("Import Telemetry") : !click_menu(d(), "File", "Import Telemetry..."))
            return "import ride: no way to it";
        const std::size_t asked = zenity.calls().size();
        const bool done = run_until(
            d(),
            [&](const AppState& s) {
                // An import is recognised by a new first entry or a changed number of entries.
                // Comparing the number alone would miss a ride that takes the place of another.
                return !s.document.track_manager.entries.empty() &&
                       (before.empty() || s.document.track_manager.entries.front().id != before.front().id ||
                        s.document.track_manager.entries.size() != before.size());
            },
            3s);
        return fmt::format("import ride {} ({}){}", i, welcome ? "welcome card" : "File menu",
                           done                             ? ""
                           : zenity.calls().size() == asked ? " (no dialog)"
                                                            : " (not imported)");
    }

    std::string click_clip(bool right) {
        const auto& clips = state().document.timeline.clips;
        if (clips.empty()) return "click clip: none";
        const std::size_t i = pick(clips.size());
        // The inner 60 percent of the clip, away from its edges, where a handle could take the
        // press. A clip starting at 2 s and lasting 3 s is clicked between 2.6 s and 4.4 s.
        const double t = clips[i].timeline_start + clips[i].duration * uniform(0.2, 0.8);
        auto p = on_video_row(t);
        if (!p) return fmt::format("click clip {}: off screen", i);
        d().click(*p, right ? ui::MouseButton::Right : ui::MouseButton::Left);
        d().advance(50ms, 10ms);
        if (!right) return fmt::format("click clip {} at {:.2f} s", i, t);
        if (!state().editor.timeline_context_menu) return fmt::format("right-click clip {}: no menu", i);
        const char* entries[] = {"Delete Clip", "Auto Sync This Clip", "Sync to Map"};
        // Delete Clip comes up in 70 percent of the cases and the other two in 15 percent each.
        // "Sync to Map" sets no expected label, so check() does not look at the name of its step.
        const char* chosen = entries[chance(70) ? 0 : 1 + pick(2)];
        if (std::string_view(chosen) == "Delete Clip") expected_labels = {"Remove Clip"};
        if (std::string_view(chosen) == "Auto Sync This Clip") expected_labels = {"Auto sync clip"};
        if (!d().click(chosen)) return fmt::format("right-click clip {}: no \"{}\"", i, chosen);
        d().advance(50ms, 10ms);
        std::string what = fmt::format("right-click clip {} > {}", i, chosen);
        // The removal may wait for an answer. The question is drawn over the window, so the answer
        // is looked for with click_top(), which takes the last match.
        if (state().editor.pending_clip_removal) {
            const char* answer = chance(80) ? "Remove" : "Cancel";
            if (!click_top(answer)) what += " (no answer shown)";
            what += fmt::format(" > {}", answer);
        }
        // The condition is never met, so this just lets 100 ms pass for work the menu entry may
        // have started.
        run_until(
            d(), [](const AppState&) { return false; }, 100ms);
        return what;
    }

    std::string drag_clip() {
        const auto& clips = state().document.timeline.clips;
        if (clips.empty()) return "drag clip: none";
        const std::size_t i = pick(clips.size());
        const double t = clips[i].timeline_start + clips[i].duration * 0.5;
        // One drag in five is meant to end where it began. The rare draw of exactly 0 from
        // uniform() takes the same path.
        const double by = chance(20) ? 0.0 : uniform(-3, 3);
        auto from = on_video_row(t), to = on_video_row(t + by);
        if (!from || !to) return fmt::format("drag clip {}: off screen", i);
        if (by == 0.0) {  // away and back
            auto away = on_video_row(t + 1.5);
            if (!away) return fmt::format("drag clip {}: off screen", i);
            d().move(*from);
            d().input(ui::PointerPressed{*from, ui::MouseButton::Left});
            // Six moves out and six back, the last with k = 0, exactly on the starting point. No
            // label is expected: the drag should leave the document as it was, and check() reports
            // a step recorded for it.
            for (int k = 1; k <= 6; ++k) d().move({from->x + (away->x - from->x) * k / 6, from->y});
            for (int k = 5; k >= 0; --k) d().move({from->x + (away->x - from->x) * k / 6, from->y});
            d().input(ui::PointerReleased{*from, ui::MouseButton::Left});
            d().advance(50ms, 10ms);
            return fmt::format("drag clip {} away and back", i);
        }
        // A grab within reach of In or Out takes the handle, not the clip.
        const float x = from->x - rect_of("timeline.widget")->x;
        // The distance in pixels from the grab to the nearer of the two handles. The widget's
        // rectangle exists here, since on_video_row() has already needed it.
        const float reach =
            std::fmin(std::fabs(x - canvas().x_of(canvas().export_start)), std::fabs(x - canvas().x_of(canvas().export_end)));
        // A grab 8 pixels from Out expects "Trim Video" and one 30 pixels away "Move Clip".
        // Between 11 and 13 pixels rounding could decide either way, so no label is expected
        // there.
        if (reach < 11 || reach > 13) expected_labels = {reach < 11 ? "Trim Video" : "Move Clip"};
        drag(*from, *to);
        return fmt::format("drag clip {} by {:+.2f} s", i, by);
    }

    // The In or Out handle dragged on the ruler, or the clip's edge where it sits on the video row.
    std::string range_drag() {
        if (state().document.timeline.clips.empty()) return "drag In/Out: no clips";
        const bool out = chance(60);
        // Both handles exist on two rows, the ruler at height 20 and the video row at 48, and a
        // drag on either must record the same step. The target may lie up to 4 seconds off, past
        // the other handle or the clips; the check applies to whatever document results.
        const double t = out ? canvas().export_end : canvas().export_start;
        const bool ruler = chance(50);
        const float y = ruler ? 20.0f : 48.0f;
        const double by = uniform(-4, 4);
        auto from = on_timeline(canvas().x_of(t), y), to = on_timeline(canvas().x_of(t + by), y);
        if (!from || !to) return fmt::format("drag {}: off screen", out ? "Out" : "In");
        expected_labels = {"Trim Video"};
        drag(*from, *to);
        return fmt::format("drag {} on the {} by {:+.2f} s", out ? "Out" : "In", ruler ? "ruler" : "clip's edge", by);
    }

    // An overlay picked in the Overlays tab and its visibility chosen in the inspector.
    std::string visibility_action() {
        if (!d().find("rail_Overlays")) click_menu(d(), "View", "Toggle Left Sidebar");
        d().click("rail_Overlays");
        // The rows the Overlays tab shows now.
        std::vector<std::string> rows;
        // Taken from the tree and not from the document, so a row the tab does not show is not
        // chosen.
        ui::visit(d().runtime().tree(), [&](ui::Node& n) {
            if (n.id.starts_with("overlay_row.")) rows.push_back(n.id);
            return true;
        });
        if (rows.empty()) return "visibility: no overlay rows";
        const std::string row = rows[pick(rows.size())];
        const compositor::layout::OverlayElement* e = nullptr;
        for (const auto& el : state().document.overlay.layout.elements)
            if ("overlay_row." + el.id.to_string() == row) e = &el;
        if (!e) return "visibility: a row without its overlay";
        // The name is copied now because e points into the state, and the click below may change
        // it.
        const std::string name(compositor::layout::display_name(e->overlay_type));
        if (!d().click(row)) return fmt::format("visibility of {}: no row", name);
        d().advance(50ms, 10ms);
        // The doubled entries are weights: Always On and Timed come up two times in five each,
        // Hidden once.
        static const char* const kModes[] = {"Always On", "Timed", "Always On", "Timed", "Hidden"};
        const char* mode = kModes[pick(std::size(kModes))];
        if (!click_in_inspector(mode)) return fmt::format("visibility of {}: no \"{}\"", name, mode);
        // Set after the click has found its button. Choosing the mode the overlay already has
        // changes nothing, and check() compares labels just when the document changed.
        expected_labels = {"Change Visibility"};
        return fmt::format("{}: visibility \"{}\"", name, mode);
    }

    std::string ruler_click() {
        // The last clip's end, or 10 seconds on an empty timeline. The click moves the playhead,
        // which the document leaves out, so it must not turn the unsaved mark on.
        const double end = state().document.timeline.clips.empty() ? 10.0 : state().document.timeline.clips.back().end();
        const double t = uniform(0, end);
        auto p = on_timeline(canvas().x_of(t), 10);
        if (!p) return "ruler: off screen";
        d().click(*p);
        d().advance(100ms, 10ms);
        return fmt::format("ruler click at {:.2f} s", t);
    }

    std::string key_action() {
        struct Key {
            std::int32_t key;
            bool ctrl, shift;
            const char* name;
        };
        static const Key keys[] = {{'b', false, false, "B (split)"},  {'i', false, false, "I"},
                                   {'o', false, false, "O"},          {'x', false, false, "X"},
                                   {']', false, false, "]"},          {'[', false, false, "["},
                                   {' ', false, false, "Space"},      {'z', true, false, "Ctrl+Z"},
                                   {'z', true, true, "Ctrl+Shift+Z"}, {ui::keys::Delete, false, false, "Delete"},
                                   {'l', false, false, "L"},          {'j', false, false, "J"}};
        const Key& k = keys[pick(std::size(keys))];
        // Keys missing from this table are still covered by the general checks, but the name of
        // their step is not compared. A split with no clip under the playhead is fine too: without
        // a change the label is not looked at.
        static const std::map<std::int32_t, const char*> kLabels = {
            {'b', "Split Clip"}, {'i', "Set In Point"}, {'o', "Set Out Point"}, {'x', "Clear In/Out Points"}};
        if (const auto it = kLabels.find(k.key); it != kLabels.end() && !k.ctrl) expected_labels = {it->second};
        press(d(), k.key, k.ctrl, k.shift);
        // Plays for 300 ms and stops again, so the next action finds the editor paused as the
        // others leave it.
        if (k.key == ' ') {
            d().advance(300ms, 33ms);
            press(d(), ' ');  // pause again
        }
        return std::string("key ") + k.name;
    }

    std::string overlay_bar(bool move) {
        const auto& bars = canvas().overlay_bars;
        if (bars.empty()) return "overlay bar: none";
        const std::size_t i = pick(bars.size());
        // The chosen bar gives the time to press at; the row is the first one where a bar's body
        // is found at that time.
        const double t = (bars[i].start + bars[i].end) / 2;
        const float x = canvas().x_of(t);
        std::optional<float> y;
        // The rows' heights are not known here, so the timeline's own hit test is asked every 2
        // pixels down to 600.
        for (float probe = 0; probe < 600 && !y; probe += 2)
            if (auto hit = tl::hit::overlay_body(canvas(), x, probe)) y = probe;
        if (!y) return fmt::format("overlay bar {}: not found", i);
        auto from = on_timeline(x, *y);
        if (!from) return fmt::format("overlay bar {}: off screen", i);
        // A short bar's middle is within reach of its edges, which the press takes first.
        const bool at_edge = tl::hit::overlay_edge(canvas(), x, *y).has_value();
        // A press without a move must leave no undo step. That is caught by the check for steps
        // recorded without a change.
        if (!move) {
            d().click(*from);
            d().advance(50ms, 10ms);
            return fmt::format("press overlay bar {} without moving", i);
        }
        const double by = uniform(-2, 2);
        if (chance(40)) {  // an edge: the bar's end
            const float x_end = canvas().x_of(bars[i].end);
            std::optional<float> edge_y;
            // Finer steps than for the body, 1 pixel, and just the End side counts: where another
            // bar begins at the same time, its Start edge would be dragged instead.
            for (float probe = 0; probe < 600 && !edge_y; probe += 1)
                if (auto hit = tl::hit::overlay_edge(canvas(), x_end, probe); hit && hit->side == tl::Side::End) edge_y = probe;
            auto edge = edge_y ? on_timeline(x_end, *edge_y) : std::nullopt;
            auto edge_to = edge_y ? on_timeline(canvas().x_of(bars[i].end + by), *edge_y) : std::nullopt;
            if (!edge || !edge_to) return fmt::format("overlay bar {}: end off screen", i);
            expected_labels = {"Resize Overlay Timing"};
            drag(*edge, *edge_to);
            return fmt::format("drag overlay bar {}'s end by {:+.2f} s", i, by);
        }
        auto to = on_timeline(canvas().x_of(t + by), *y);
        if (!to) return fmt::format("overlay bar {}: target off screen", i);
        // The label follows what the press takes: a middle that lies within reach of an edge
        // resizes the bar, otherwise the bar moves.
        expected_labels = {at_edge ? "Resize Overlay Timing" : "Move Overlay Timing"};
        drag(*from, *to);
        return fmt::format("drag overlay bar {} by {:+.2f} s", i, by);
    }

    std::string canvas_action() {
        auto area = rect_of("preview.interaction");
        if (!area) {
            // Outside layout editing the picture takes no edits: a click there, or editing turned on.
            if (chance(50)) return layout_editing();
            area = rect_of("preview");
            if (!area) return "canvas: not shown";
            d().click(
                {area->x + static_cast<float>(uniform(0, area->width)), area->y + static_cast<float>(uniform(0, area->height))});
            d().advance(50ms, 10ms);
            return "click the picture";
        }
        const auto& c = state().overlay_canvas;
        const auto& elements = c.layout.elements;
        if (!elements.empty() && chance(70)) {
            const std::size_t i = pick(elements.size());
            // The rectangle is relative to the picture, so the area's corner is added to get
            // window coordinates. The video's aspect is passed because the place of an overlay
            // depends on it.
            const auto r = c.element_rect(elements[i], area->width, area->height, c.video_aspect_or_default());
            const ui::Point grab{area->x + r.x + r.w / 2, area->y + r.y + r.h / 2};
            if (chance(50)) {
                d().click(grab);
                d().advance(50ms, 10ms);
                return fmt::format("click overlay {} on the canvas", i);
            }
            // Up to 60 pixels sideways and 40 up or down, not held to the picture, so a drag may
            // try to push an overlay over the edge.
            const ui::Point to{grab.x + static_cast<float>(uniform(-60, 60)), grab.y + static_cast<float>(uniform(-40, 40))};
            expected_labels = {"Move Overlay", "Resize Overlay"};  // overlays overlap: the grab may take a corner
            drag(grab, to);
            return fmt::format("drag overlay {} on the canvas", i);
        }
        const ui::Point p{area->x + static_cast<float>(uniform(0, area->width)),
                          area->y + static_cast<float>(uniform(0, area->height))};
        d().click(p);
        d().advance(50ms, 10ms);
        return "click the canvas";
    }

    std::string inspector_action() {
        const ui::Size w = d().runtime().window();
        const float width = state().editor.right_sidebar_width;
        const ui::Rect area{w.width - width, 60, width, w.height - 60};
        // Matched as parts of the label and by case: "Sync" also leaves out "Auto Sync This Clip",
        // while a lower-case "sync" would pass. Such a word inside a longer one counts as well, so
        // a new control may be skipped because of its name.
        static const char* const kLeaveAlone[] = {"Export", "Sync",  "Strava", "Connect", "Replace", "Browse", "Open",
                                                  "Choose", "Learn", "Sign",   "Upgrade", "Remove",  "Delete", "Diagnostic"};
        std::vector<Clickable> found;
        for (auto& c : controls_in(area)) {
            bool ok = true;
            for (const char* word : kLeaveAlone) ok = ok && c.label.find(word) == std::string::npos;
            if (ok) found.push_back(std::move(c));
        }
        if (found.empty()) return "inspector: no controls";
        const Clickable& c = found[pick(found.size())];
        if (c.kind == ui::Kind::PickList && !c.options.empty()) {
            // Clicked open, then one of its rows (sometimes the value already chosen).
            d().click(c.rect.center());
            const std::size_t option = pick(c.options.size());
            // The middle of the option's row: with rows 30 pixels high, option 2 is clicked 75
            // pixels below the menu's top. The list is not scrolled, so an option past its end is
            // given up with Escape, which closes the open list before the next action.
            const float y = c.menu.y + c.row * (static_cast<float>(option) + 0.5f);
            if (y < c.menu.bottom())
                d().click({c.menu.x + c.menu.width / 2, y});
            else
                press(d(), ui::keys::Escape);  // below the window's edge
            d().advance(50ms, 10ms);
            return fmt::format("inspector: choose \"{}\" in \"{}\"", c.options[option], c.label);
        }
        if (c.kind == ui::Kind::Slider) {
            // Between 5 and 95 percent of the width, clear of the two ends.
            const float f = static_cast<float>(uniform(0.05, 0.95));
            d().click({c.rect.x + c.rect.width * f, c.rect.center().y});
            d().advance(50ms, 10ms);
            return fmt::format("inspector: click slider \"{}\" at {:.0f}%", c.label, f * 100);
        }
        d().click(c.rect.center());
        d().advance(50ms, 10ms);
        return fmt::format("inspector: click \"{}\"", c.label);
    }

    std::string menu_action() {
        struct Item {
            const char* menu;
            const char* item;
            const char* submenu;
        };
        // An empty submenu means the item stands in the menu itself. Undo and Redo expect no
        // label; check() recognises them by how the depths of the two stacks moved.
        static const Item items[] = {{"View", "Toggle Units (Metric/Imperial)", ""},
                                     {"View", "Toggle Left Sidebar", ""},
                                     {"View", "Toggle Right Sidebar", ""},
                                     {"Edit", "Undo", ""},
                                     {"Edit", "Redo", ""},
                                     {"Edit", "Bring Forward", "Arrange"},
                                     {"Edit", "Send Backward", "Arrange"},
                                     {"Edit", "Bring to Front", "Arrange"},
                                     {"Edit", "Send to Back", "Arrange"}};
        const Item& i = items[pick(std::size(items))];
        const bool done = click_menu(d(), i.menu, i.item, i.submenu);
        return fmt::format("menu {} > {}{}", i.menu, i.item, done ? "" : " (not shown)");
    }

    std::string header_action() {
        ui::Node* sport = d().find("header.sport");
        if (!sport || sport->options.empty()) return "header: no sport list";
        // A copy, since choosing from the list can rebuild the tree and the node with it.
        const std::string option = sport->options[pick(sport->options.size())];
        const bool done = choose(d(), "header.sport", option);
        return fmt::format("header: sport \"{}\"{}", option, done ? "" : " (not chosen)");
    }

    std::string layout_editing() {
        if (!d().find("rail_Overlays")) click_menu(d(), "View", "Toggle Left Sidebar");
        d().click("rail_Overlays");
        // Read before the click, which flips it; the text returned names the button that was
        // clicked.
        const bool on = state().editor.layout_editing;
        if (!d().click(on ? "Done editing" : "Edit layout")) return "layout editing: no row";
        return on ? "Done editing" : "Edit layout";
    }

    // Ctrl+S; the first time it asks where (the stand-in answers). Waits for the worker's write.
    bool save(std::string& what) {
        // Gives true when a file was written that loads again, and then makes the present document
        // the new baseline. On false the baseline stays, so the unsaved mark is still held against
        // the last good save. Remarks go on the end of what.
        std::error_code ec;
        const auto stamp = fs::last_write_time(file, ec);
        const bool existed = !ec;
        press(d(), 's', true);
        const bool written = run_until(
            d(),
            [&](const AppState& s) {
                // Three things must hold: the file exists, it is new or its time has changed, and
                // the save queue has nothing left for this state. The file alone could be seen
                // before the worker has finished with it.
                std::error_code e;
                const auto now = fs::last_write_time(file, e);
                return !e && (!existed || now != stamp) && !project_io::save_queue().busy_for(&s);
            },
            5s);
        d().advance(100ms, 10ms);
        if (!written) {
            what += " (nothing written)";
            return false;
        }
        // This proves just that the file can be read. Whether it holds the same document is
        // checked by the reopen in save_and_maybe_reopen().
        auto loaded = project::Project::load(file);
        if (!loaded) {
            note("save", "the saved file does not load: " + loaded.error().display());
            return false;
        }
        const Document now = document_now(state());
        baseline = now;
        baseline_unsaved = false;
        return true;
    }

    std::string save_and_maybe_reopen() {
        std::string what;
        const bool reopen = chance(60);
        // Puts the playhead somewhere on the timeline before the save, so the reopen starts from
        // varying positions.
        if (reopen) what = ruler_click() + ", ";
        what += "Ctrl+S";
        if (!save(what) || !reopen) return what;
        Document saved = document_now(state());
        if (!click_menu(d(), "File", "New Project")) return what + ", New Project not shown";
        what += ", File > New Project";
        // After a save there should be nothing to ask about, so the question itself is the
        // finding. It is then answered without saving and the journey goes on.
        if (d().find("unsaved.dont_save")) {
            note("reopen", "New Project asked to save a document that was just saved");
            d().click("unsaved.dont_save");
            d().advance(100ms, 10ms);
        }
        if (state().screen != Screen::Welcome) return what + " (still in the editor)";
        zenity.answer_project(file);
        if (!click_menu(d(), "File", "Open Project...")) return what + ", Open Project... not shown";
        what += ", File > Open Project...";
        run_until(
            d(), [](const AppState& s) { return s.screen == Screen::Editor; }, 5s);
        d().advance(200ms, 10ms);
        const Document reopened = document_now(state());
        // Both documents are named by place for the comparison, because the reopened clips carry
        // new ids.
        saved = by_place(saved);
        if (by_place(reopened) != saved)
            note("reopen", "the reopened document is not the saved one:" + diff_text(saved, by_place(reopened)));
        // The document with its live ids is kept, not the one named by place: later checks compare
        // against the running editor, which has these ids. Opening also starts a new undo history.
        baseline = history_start = reopened;
        baseline_unsaved = false;
        history_complete = true;
        return what;
    }

    // The autosave timer comes due and its write lands; a few edits later the editor is gone
    // without a word, as a kill leaves it. The next start offers the autosaved work through
    // "Recover Unsaved Work" when there was any, and the recovered document is the one the
    // autosave wrote; without unsaved work it offers nothing and the project opens from its file.
    std::string crash_and_recover() {
        // Thirty-one seconds of the driver's time in half-second steps bring the autosave due; the
        // wait after it lets the write finish, so the crash does not cut it short.
        d().advance(31s, 500ms);
        run_until(
            d(), [](const AppState& s) { return !project_io::save_queue().busy_for(&s); }, 5s);
        // Both are taken before the lost edits below. Taken later, they would describe work the
        // autosave has not seen, and the recovery would be held against the wrong document.
        const bool unsaved = state().lifecycle.has_unsaved_changes;
        const Document autosaved = document_now(state());
        std::string what = unsaved ? "autosave" : "autosave (nothing unsaved)";
        // Edits after the autosave, which the crash takes with it.
        for (std::size_t lost = pick(3); lost > 0; --lost) {
            const int r = static_cast<int>(pick(4));
            what += ", " + (r == 0 ? key_action() : r == 1 ? drag_clip() : r == 2 ? range_drag() : visibility_action());
            // A dialog left open by one edit would swallow the next one's clicks.
            close_leftovers();
        }
        // The steps these labels name are gone with the killed editor. Left in place, check()
        // would look for them in the new editor's history.
        expected_labels.clear();
        what += ", killed";
        // The old editor is gone before the next is built, so two never run over the same autosave
        // folder. Between these two points d() and state() have nothing to refer to.
        driver.reset();
        JourneyStart next;
        next.crashed = true;
        driver = std::make_unique<JourneyDriver>(journey_editor(opener, std::move(next)));
        d().advance(100ms, 10ms);
        const bool offered = d().find("Recover Unsaved Work") != nullptr;
        // Wrong both ways: work that was lost without an offer, and an offer for work the file
        // already holds.
        if (offered != unsaved) {
            note("recovery", unsaved ? "unsaved work was autosaved, but the next start offers no recovery"
                                     : "the next start offers to recover work that was saved");
            if (!offered) return what;
        }
        if (!offered) {
            // Nothing lost: the crash notice is dismissed and the saved project, if any, opened again.
            if (!d().click("crash_notice.dismiss")) note("recovery", "no crash notice after a crash with nothing to recover");
            d().advance(50ms, 10ms);
            // The new editor's document, before a file is opened. If the journey has not saved
            // yet, or the menu is not shown, the checks go on from here.
            history_start = baseline = document_now(state());
            baseline_unsaved = false;
            history_complete = true;
            if (!fs::exists(file)) return what + ", started afresh";
            zenity.answer_project(file);
            if (!click_menu(d(), "File", "Open Project...")) return what + ", Open Project... not shown";
            run_until(
                d(), [](const AppState& s) { return s.screen == Screen::Editor; }, 5s);
            d().advance(200ms, 10ms);
            baseline = history_start = document_now(state());
            return what + ", File > Open Project...";
        }
        if (!d().click("Recover Unsaved Work")) return what + ", Recover Unsaved Work not clickable";
        run_until(
            d(), [](const AppState& s) { return s.screen == Screen::Editor; }, 5s);
        d().advance(200ms, 10ms);
        const Document recovered = document_now(state());
        // Compared with the document at the autosave, so edits made after it must be missing. The
        // new editor numbers its clips itself, hence by_place() on both sides.
        if (by_place(recovered) != by_place(autosaved))
            note("recovery",
                 "the recovered document is not the autosaved one:" + diff_text(by_place(autosaved), by_place(recovered)));
        // The undo history does not survive the crash and begins at the recovered document. The
        // baseline is left alone, since baseline_unsaved overrules it until the next save or open.
        history_start = recovered;
        history_complete = true;
        baseline_unsaved = true;  // no file holds it until it is saved
        return what + ", Recover Unsaved Work";
    }

    std::string undo_all_and_redo_all() {
        // Once the stack has dropped a step, the undos cannot reach history_start, and the
        // comparison would fail for no fault of theirs.
        if (!history_complete) return "undo all: history incomplete, skipped";
        const Document before = document_now(state());
        int undone = 0;
        while (state().lifecycle.undo_manager.can_undo() && undone < 80) press(d(), 'z', true), ++undone;
        const Document start = document_now(state());
        // Settings outside the undo steps keep their present value through the undos, so the start
        // is expected with those values and not with the old ones.
        const Document expected = with_what_undo_keeps(history_start, start);
        if (start != expected)
            note("undo all", fmt::format("{} undos do not give back the document the history started from:", undone) +
                                 diff_text(expected, start));
        int redone = 0;
        // As many as were undone: what was on the redo stack before stays there.
        while (state().lifecycle.undo_manager.can_redo() && redone < undone) press(d(), 'z', true, true), ++redone;
        const Document again = document_now(state());
        // Compared whole, without by_place() or the exempted settings: within one running editor
        // the ids and settings must come back exactly.
        if (again != before)
            note("redo all", fmt::format("{} redos do not give back the edits:", redone) + diff_text(before, again));
        return fmt::format("undo all ({}) and redo all ({})", undone, redone);
    }

    // ---- one step ----

    std::string act() {
        if (state().screen == Screen::Welcome) return chance(60) ? import_clips() : import_ride();
        // The limits are running sums of percentages: a 20 falls under 27 and drags a clip, which
        // 7 draws in 100 do, while the keys get 13. To add an action, shift the limits after it;
        // the last line takes what is left, 3 in 100.
        const int r = static_cast<int>(pick(100));
        // A long clip list scrolls its button away: past a dozen clips the user removes one instead.
        if (r < 5) return state().document.timeline.clips.size() < 12 ? import_clips() : click_clip(true);
        if (r < 8) return import_ride();
        if (r < 16) return click_clip(false);
        if (r < 20) return click_clip(true);
        if (r < 27) return drag_clip();
        if (r < 31) return ruler_click();
        if (r < 44) return key_action();
        if (r < 48) return overlay_bar(false);
        if (r < 52) return overlay_bar(true);
        if (r < 58) return visibility_action();
        if (r < 64) return range_drag();
        if (r < 69) return canvas_action();
        if (r < 77) return inspector_action();
        if (r < 81) return menu_action();
        if (r < 84) return header_action();
        if (r < 87) return layout_editing();
        if (r < 93) return save_and_maybe_reopen();
        if (r < 97) return crash_and_recover();
        return undo_all_and_redo_all();
    }

    // Whatever the action left over the window goes the way a user sends it: Escape, else Cancel.
    void close_leftovers() {
        // At most three rounds, so a modal that does not close cannot hang the test. The buttons
        // are tried in the order Cancel, Close, Done, and the first one found ends the round.
        for (int i = 0; i < 3 && modal_open(); ++i) {
            press(d(), ui::keys::Escape);
            if (modal_open() && !click_top("Cancel") && !click_top("Close")) click_top("Done");
            d().advance(50ms, 10ms);
        }
    }

    // The arguments describe the editor before the action, and the checks work on the difference.
    // It runs after close_leftovers(), so a change made by closing a dialog counts towards the
    // action that opened it.
    void check(const Document& before, std::size_t depth_before, std::size_t redo_before, bool gesture_was_open) {
        const Document now = document_now(state());
        // Recovered work counts as differing whatever it holds. Otherwise the content decides, so
        // an edit undone back to the saved document must put the mark out again.
        const bool differs = baseline_unsaved || now != baseline;
        const bool mark = window_title(state()).find("\u2022") != std::string::npos;
        // The mark the user sees and the flag behind it are checked apart from each other: first
        // that they agree, then that the mark is right.
        if (mark != state().lifecycle.has_unsaved_changes) note("title", "the title's mark is not has_unsaved_changes");
        if (mark != differs)
            note("unsaved mark", differs ? "off while the document differs from the last save or open:" + diff_text(baseline, now)
                                         : "on while the document is the last saved or opened one");
        const auto& undo = state().lifecycle.undo_manager;
        // A drag let go sends nothing: its step stands or goes with the next message.
        const bool gesture_open = state().lifecycle.open_undo_step.has_value();
        // Skipped while a step is still open, because a gesture's step without a change may yet be
        // dropped by the next message.
        if (!gesture_open && undo.undo_depth() > depth_before && now == before)
            note("empty undo step", fmt::format("\"{}\" recorded without a change", undo.undo_label().value_or("?")));
        // A gesture that changed the document left one new step, with the gesture's label (a
        // full history drops its oldest step for it).
        const bool history_cut = depth_before >= undo.max_depth();
        // An action that changed nothing owes no step: a drag stopped at a limit, say, or a mode
        // chosen twice.
        if (!expected_labels.empty() && now != before) {
            const std::string label = undo.undo_label().value_or("");
            // (A step the gesture before left open goes when it changed nothing.)
            const bool one_new = undo.undo_depth() == depth_before + 1 || (gesture_was_open && undo.undo_depth() == depth_before);
            // On a full stack a new step pushes the oldest out and the depth stays as it was, so
            // there the count says nothing and the label alone is compared.
            if (!one_new && !history_cut)
                note("undo step", fmt::format("the gesture changed the document but left {} new steps (the newest \"{}\")",
                                              static_cast<long>(undo.undo_depth()) - static_cast<long>(depth_before), label));
            else if (std::find(expected_labels.begin(), expected_labels.end(), label) == expected_labels.end())
                note("undo label", fmt::format("\"{}\" where the gesture's step is \"{}\"", label, expected_labels.front()));
        }
        // Cleared whether or not they were used, so an action that expects nothing does not
        // inherit the labels of the one before.
        expected_labels.clear();
        // An undo moves a step across: with depths 5 and 0 it leaves 4 and 1. A reopen that
        // empties both stacks does not look like one, because the redo stack does not grow.
        const bool undid = undo.undo_depth() < depth_before && undo.redo_depth() > redo_before;
        const bool redid = undo.redo_depth() < redo_before && undo.undo_depth() > depth_before;
        // (A push after an undo looks like a redo until its gesture closes, and a step its gesture
        // drops like an undo.)
        if ((undid || redid) && now == before && !gesture_open && !gesture_was_open)
            note("empty undo step", "an undo or redo changed nothing");
        // From a full stack on, a new step may push out the oldest, so the start can no longer be
        // relied on. This holds until the history begins again, at the line below or at a reopen
        // or crash.
        if (undo.undo_depth() >= undo.max_depth()) history_complete = false;
        // Nothing to undo or redo: the history starts here (an import's baseline, a reopen).
        if (!undo.can_undo() && !undo.can_redo()) history_start = now, history_complete = true;
    }

    // The counts per check cover the whole journey, while the details stop after four of each
    // kind, so one repeated finding does not bury the others. The list of actions is printed in
    // full and numbered from 1, to be followed by hand.
    std::string findings_text() const {
        std::map<std::string, int> counts;
        for (const auto& f : findings) ++counts[f.check];
        std::string out = fmt::format("seed {}: {} findings (", GetParam(), findings.size());
        for (const auto& [k, n] : counts) out += fmt::format("{} {}; ", k, n);
        out += ")\n";
        std::map<std::string, int> shown_per_check;
        for (const auto& f : findings)
            if (shown_per_check[f.check]++ < 4) out += fmt::format("  after action {}: {}: {}\n", f.action, f.check, f.detail);
        out += "actions:\n";
        for (std::size_t i = 0; i < actions.size(); ++i) out += fmt::format("  {:3} {}\n", i + 1, actions[i]);
        return out;
    }
};

TEST_P(RandomEditsJourney, EveryActionKeepsTheMarkTheUndoStepsAndTheSavedDocumentHonest) {
    for (int i = 0; i < kActions; ++i) {
        // Taken before the action, together with the depths and the open step, since check() needs
        // them and the action changes them.
        const Document before = document_now(state());
        const std::size_t depth = state().lifecycle.undo_manager.undo_depth(), redo = state().lifecycle.undo_manager.redo_depth();
        const bool gesture_open = state().lifecycle.open_undo_step.has_value();
        // Real time, not the driver's. Actions that take more than a second are marked in the log,
        // where a wait that ran to its limit then stands out.
        const auto started = std::chrono::steady_clock::now();
        actions.push_back(act());
        const auto took = std::chrono::steady_clock::now() - started;
        if (took > 1s)
            actions.back() += fmt::format(" ({} ms)", std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
        // Prints the action as soon as it is done, before the checks, so a journey that crashes or
        // hangs still shows how far it came.
        if (std::getenv("CV_TRACE_ACTIONS"))
            std::fprintf(
                stderr, "action %d: %s [undo %zu %s, redo %zu %s]\n", i + 1, actions.back().c_str(),
                state().lifecycle.undo_manager.undo_depth(), state().lifecycle.undo_manager.undo_label().value_or("").c_str(),
                state().lifecycle.undo_manager.redo_depth(), state().lifecycle.undo_manager.redo_label().value_or("").c_str());
        // The dialogs go before the checks, so both the checks and the next action meet a plain
        // window.
        close_leftovers();
        check(before, depth, redo, gesture_open);
    }
    // The end: everything undone gives back where the history started.
    actions.push_back(undo_all_and_redo_all());
    if (std::getenv("CV_TRACE_ACTIONS")) std::fprintf(stderr, "zenity calls:\n%s\n", zenity.calls().c_str());
    // One failure for the whole journey, with its findings and actions together.
    if (!findings.empty()) ADD_FAILURE() << findings_text();
}

// The end of the range is not included: the seeds are 1 to 20. GoogleTest numbers the cases from
// 0, so seed 7 runs as the case ending in /6.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomEditsJourney, ::testing::Range(1u, 21u));

}  // namespace
}  // namespace corvanta::app
