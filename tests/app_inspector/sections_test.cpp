// Timing and fades, the selection views and the All Overlays view.
#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/update.h"
#include "app/views/inspector/all_overlays.h"
#include "app/views/inspector/selection_views.h"
#include "app/views/inspector/timing.h"
#include "inspector_test_support.h"

namespace corvanta::app::views::inspector {
namespace {

using testing::element;
using testing::first;
using testing::state_with;

// Times are cut to tenths, not rounded: 65.37 gives 1:05.3, and 59.96 stays at 0:59.9 and does not
// turn into a full minute. Minutes run past 59, so 3600 reads 60:00.0. Negative and NaN times read
// as zero.
TEST(Timing, WindowTimesTruncate) {
    const std::pair<double, const char*> cases[] = {{0, "0:00.0"},           {10, "0:10.0"},    {65.37, "1:05.3"},
                                                    {3600, "60:00.0"},       {59.96, "0:59.9"}, {-2.5, "0:00.0"},
                                                    {std::nan(""), "0:00.0"}};
    for (auto [t, text] : cases) EXPECT_EQ(format_window_time(t), text) << t;
}

// Preset and text are worked out apart from each other. 0.06 is nearest to preset 0, None, and yet
// reads 0.1s, while 0.05 still reads None. 0.15 lies midway between 0 and 0.3 and goes to the
// lower preset, though its text rounds up to 0.2s. NaN counts as no fade.
TEST(Timing, NearestFadePresetAndValueText) {
    const struct {
        float x;
        std::size_t preset;
        const char* text;
    } cases[] = {{0.4f, 1, "0.4s"},  {0.75f, 2, "0.8s"}, {0.15f, 0, "0.2s"},         {5.0f, 3, "5.0s"},
                 {0.05f, 0, "None"}, {0.06f, 0, "0.1s"}, {std::nanf(""), 0, "None"}, {0.3f, 1, "0.3s"}};
    for (const auto& c : cases) {
        EXPECT_EQ(nearest_fade_preset(c.x), c.preset) << c.x;
        EXPECT_EQ(fade_value_text(c.x), c.text) << c.x;
    }
}

TEST(Timing, FullerBlockMarksPresetsWithinAHalfTenth) {
    auto e = element(OverlayType::FlightAltitude);
    e.visibility_mode = VisibilityMode::Timed;
    for (auto [fade, marked] : {std::pair{0.27f, "0.3s"}, std::pair{0.25f, ""}, std::pair{0.0f, "None"}}) {
        // The last two members are the fade in and the fade out. The fade out stays at 0.8 so that
        // any mark found must come from the fade in.
        e.visibility_window = compositor::layout::VisibilityWindow{1, 2, fade, 0.8f};
        auto s = state_with({e});
        auto h = testing::harness(visibility_timing_section(s, e.overlay_type));
        std::vector<std::string> primary;
        ui::visit(h.root(), [&](ui::Node& n) {
            // The label is read from the button's first child, so buttons without children have to
            // be passed over before front() is called.
            if (n.kind != ui::Kind::Button || n.children.empty()) return true;
            const auto& t = n.children.front().node();
            const bool preset = t.text.content == "None" || t.text.content.ends_with("s");
            // A marked preset is told by its light text: size 10 with a green channel above 0.9. A
            // change to the button colours or the label size would make this filter miss it.
            if (t.kind == ui::Kind::Text && preset && t.text.size == 10 && t.text.color && t.text.color->g > 0.9f)
                primary.push_back(t.text.content);
            return true;
        });
        // The fade-in group comes first; a fade out of 0.8 marks nothing.
        EXPECT_EQ(primary.empty() ? std::string() : primary.front(), marked) << fade;
        // At most one mark across both groups shows that the fade out's 0.8 lit nothing next to
        // the fade in.
        EXPECT_LE(primary.size(), 1u) << fade;
        EXPECT_TRUE(h.exists("Set to Now"));
    }
}

// With no element of the kind there is no stored visibility to read, so Always On is marked as the
// default and the window and fade controls are left out.
TEST(Timing, FullerBlockWithoutElementShowsOnlyTheChoices) {
    auto s = state_with({});
    auto h = testing::harness(visibility_timing_section(s, OverlayType::Lottie));
    EXPECT_EQ(testing::options(h.root()), (std::vector<std::string>{"Always On", "Timed", "Hidden"}));
    EXPECT_EQ(testing::marked(h.root()), std::vector<std::string>{"Always On"});
    EXPECT_FALSE(h.exists("TIMING"));
}

// Three ids are selected but clip 2 is not in the timeline. The heading counts the ids, giving 3,
// while the list numbers the clips it finds, so a.mp4 is 1., c.mp4 is 2. and no 3. appears.
TEST(SelectionViews, MultipleSelectionCountsAllAndListsTheClipsStillThere) {
    AppState s;
    for (ClipId id : {1, 3}) {
        timeline::Clip c;
        c.id = id;
        c.filename = id == 1 ? "a.mp4" : "c.mp4";
        s.document.timeline.clips.push_back(c);
    }
    const std::vector<ClipId> ids{1, 2, 3};
    {
        auto h = testing::harness(multi_selection_view(s, ids));
        for (const char* t : {"3 Clips Selected", "Multiple Selection", "SELECTED CLIPS", "1.", "2.", "a.mp4", "c.mp4", "ACTIONS",
                              "Grouped clips move together and share telemetry sync."})
            EXPECT_TRUE(h.exists(t)) << t;
        EXPECT_FALSE(h.exists("3."));
        // The click yields an outer timeline message that wraps the actual one, so it is unwrapped
        // in two steps, each asserted before its pointer is used.
        const auto group = first<Message::Timeline>(h.click<Message>("Group Selected"));
        ASSERT_TRUE(group);
        const auto* create = get_if<TimelineMessage::CreateGroup>(&group->message);
        ASSERT_TRUE(create);
        // The view leaves the clip list empty, so whoever handles CreateGroup cannot take the
        // clips from the message.
        EXPECT_TRUE(create->clips.empty());
    }
    timeline::ClipGroup g;
    // Clip 3 is the one id this group shares with the selection. A single shared clip is enough to
    // show the notice and to make the press send nothing.
    g.clip_ids = {3, 7};
    s.document.timeline.groups.push_back(g);
    auto h = testing::harness(multi_selection_view(s, ids));
    EXPECT_TRUE(h.exists("Some clips are already grouped. Ungroup them first."));
    EXPECT_TRUE(h.click<Message>("Group Selected").empty());
}

TEST(SelectionViews, AnimationClip) {
    AppState s;
    auto& track = s.document.animation_tracks.add_track();
    const auto id = *s.document.animation_tracks.add_clip(track.id, "confetti", 1.0);
    {
        // The clip exists but the library passed in is empty, so its name cannot be looked up and
        // the placeholder title appears. A missing clip is a different case, checked at the end.
        auto h = testing::harness(animation_clip_inspector(s, id, {}));
        EXPECT_TRUE(h.exists("Unknown Animation"));
        EXPECT_TRUE(h.exists("Drag to move \xE2\x80\xA2 Corner handles to resize"));
        const auto remove = first<Message::AnimationTracks>(h.click<Message>("Delete Clip"));
        ASSERT_TRUE(remove);
        const auto* r = get_if<AnimationTrackMessage::RemoveClip>(&remove->message);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->clip_key, id);
    }
    // The close button's message clears the selection.
    s.editor.selected_animation_clip = WordPair{track.id, id};
    ui::Node* close = nullptr;
    auto h = testing::harness(animation_clip_inspector(s, id, {}));
    ui::visit(h.root(), [&](ui::Node& n) {
        // The close button is found by what it sends, not by a label. Delete Clip sends the same
        // outer message type, so this relies on the close button coming first in the tree.
        if (n.kind == ui::Kind::Button && n.on_press && !close)
            if (const auto* m = std::any_cast<Message>(&*n.on_press); m && get_if<Message::AnimationTracks>(&*m)) close = &n;
        return true;
    });
    ASSERT_NE(close, nullptr);
    // This message is really applied, because the effect on the selection is what matters. The
    // node pointer belongs to h's tree, so h has to stay alive up to here.
    update_dispatch(s, std::any_cast<Message>(*close->on_press));
    EXPECT_FALSE(s.editor.selected_animation_clip.has_value());

    const LibraryAnimationName library[] = {{"confetti", "Confetti {0} Burst"}};
    auto named = testing::harness(animation_clip_inspector(s, id, library));
    EXPECT_TRUE(named.exists("Confetti {0} Burst"));  // shown as stored, never formatted
    // The track holds a single clip, so id + 100 matches none. The full library is still passed,
    // which shows that the text depends on the clip and not on the name lookup.
    auto missing = testing::harness(animation_clip_inspector(s, id + 100, library));
    EXPECT_TRUE(missing.exists("Clip not found"));
}

// The swatch buttons outlined 2 px in white.
std::size_t outlined(ui::Node& root) {
    std::size_t n = 0;
    ui::visit(root, [&](ui::Node& node) {
        // Width and opacity decide the match; the red, green and blue of the border are not
        // compared. Any other opaque 2 px border in the view would be counted too.
        if (node.kind == ui::Kind::Container && node.container.border.width == 2 && node.container.border.color.a == 1) ++n;
        return true;
    });
    return n;
}

TEST(AllOverlays, UnitsThemeAndAccent) {
    AppState s;
    s.overlay_canvas.accent_color = {1.0f, 0.425f, 0.2f, 1};
    auto h = testing::harness(all_overlays_view(s));
    for (const char* t : {"All Overlays", "UNITS", "Metric", "Imperial", "THEME", "Modern", "Apex Chronograph", "Flight Corridor",
                          "DISPLAY", "COLORS", "Accent Color", "Custom..."})
        EXPECT_TRUE(h.exists(t)) << t;
    EXPECT_EQ(outlined(h.root()), 1u);  // Orange, within 0.01 on each channel

    const auto units = first<Message::Settings>(h.click<Message>("Metric"));
    // Units in this view go out as a settings message for the whole project, unlike the overlay
    // panels, whose units row names one element.
    ASSERT_TRUE(units);
    const auto* set = get_if<SettingsMessage::SetUnitSystem>(&units->message);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->units, project::DisplayUnitSystem::Metric);
    const auto theme = first<StyleMessage::ChangeOverlayTheme>(h.click<Message>("Flight Corridor"));
    ASSERT_TRUE(theme);
    // Comparing the number as well ties the label to a fixed enum value, so inserting a theme
    // ahead of this one fails here.
    EXPECT_EQ(static_cast<int>(theme->value), 10);
    EXPECT_TRUE(first<StyleMessage::ChooseGlobalAccentColor>(h.click<Message>("Custom...")));

    // A green of 0.44 is outside the 0.01 tolerance that 0.425 met, so no swatch is outlined and
    // the colour counts as a custom one.
    s.overlay_canvas.accent_color = {1.0f, 0.44f, 0.2f, 1};
    auto none = testing::harness(all_overlays_view(s));
    EXPECT_EQ(outlined(none.root()), 0u);
}

// The theme is the layout's speedometer style, and it decides which colour controls appear:
// Cyberpunk has no colour section, Gradient swaps the accent for its own, and Minimal offers
// presets in its place.
TEST(AllOverlays, ColoursFollowTheTheme) {
    struct Case {
        SpeedometerStyle theme;
        std::vector<const char*> shown, absent;
    } cases[] = {
        {SpeedometerStyle::Cyberpunk, {"UNITS", "THEME", "DISPLAY"}, {"COLORS"}},
        {SpeedometerStyle::GradientRing, {"Gradient Accent"}, {"Reset Gradient Overrides", "Accent Color"}},
        {SpeedometerStyle::Minimal, {"MINIMAL PRESET", "Classic White", "Monochrome", "Show Label"}, {"Accent Color"}},
        {SpeedometerStyle::RaceBroadcast, {"Accent Color", "TEXT PRESET"}, {"MINIMAL PRESET"}},
    };
    for (const auto& c : cases) {
        AppState s;
        s.document.overlay.styles.speedometer_style = c.theme;
        auto h = testing::harness(all_overlays_view(s));
        for (auto t : c.shown) EXPECT_TRUE(h.exists(t)) << t;
        for (auto t : c.absent) EXPECT_FALSE(h.exists(t)) << t;
    }
    AppState s;
    s.document.overlay.styles.speedometer_style = SpeedometerStyle::GradientRing;
    // One override on a single kind is enough to bring up the reset. The Gradient row in the table
    // above has none, and there the button is absent.
    s.overlay_canvas.overlay_gradient_accent_overrides[OverlayType::Power] = {1, 0, 0, 1};
    auto h = testing::harness(all_overlays_view(s));
    EXPECT_TRUE(first<StyleMessage::ResetAllGradientAccentOverrides>(h.click<Message>("Reset Gradient Overrides")));
}

TEST(AllOverlays, FontPickerBeforeAndAfterDiscovery) {
    AppState s;
    auto loading = testing::harness(all_overlays_view(s));
    EXPECT_TRUE(loading.exists("Loading fonts..."));
    using compositor::font_discovery::FontFamilyEntry;
    // Until this pointer is set the view treats the fonts as still loading. The list is shared and
    // const, so views can read it but not change it.
    s.shell.system_font_families = std::make_shared<const std::vector<FontFamilyEntry>>(
        std::vector<FontFamilyEntry>{{"Alpha Sans", {{"Regular", 400}, {"Bold", 700}}}, {"Beta Serif", {{"Regular", 400}}}});
    auto h = testing::harness(all_overlays_view(s));
    ui::Node* pick = nullptr;
    ui::visit(h.root(), [&](ui::Node& n) {
        if (n.kind == ui::Kind::PickList && !pick) pick = &n;
        return true;
    });
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->placeholder, "Theme Default");
    EXPECT_FALSE(h.exists("WEIGHT"));
    EXPECT_FALSE(h.exists("Reset to Default"));
    // Index 1 gives the second family, so the list holds the families alone. Theme Default is the
    // placeholder, not an entry, and would otherwise shift every index by one.
    const auto m = std::any_cast<Message>(pick->on_select(1));
    ASSERT_TRUE(get_if<StyleMessage::SetThemeFont>(&m));
    EXPECT_EQ(get_if<StyleMessage::SetThemeFont>(&m)->text, "Beta Serif");

    s.document.overlay.styles.custom_font_family = "Alpha Sans";
    // The weight is stored as a number and shown by the name the family gives it, so 700 appears
    // as Bold for Alpha Sans. The weight picker needs a family from the list.
    s.document.overlay.styles.custom_font_weight = 700;
    auto set = testing::harness(all_overlays_view(s));
    EXPECT_TRUE(set.exists("WEIGHT"));
    EXPECT_TRUE(set.exists("Bold"));  // the selected weight is shown
    EXPECT_TRUE(first<StyleMessage::ResetThemeFont>(set.click<Message>("Reset to Default")));

    s.document.overlay.styles.custom_font_family = "alpha sans";  // only the case differs: not in the catalogue
    auto other = testing::harness(all_overlays_view(s));
    // The stored name is still shown and can be reset, but without a catalogue entry there are no
    // weights to offer.
    EXPECT_TRUE(other.exists("alpha sans"));
    EXPECT_FALSE(other.exists("WEIGHT"));
    EXPECT_TRUE(other.exists("Reset to Default"));
}

}  // namespace
}  // namespace corvanta::app::views::inspector
