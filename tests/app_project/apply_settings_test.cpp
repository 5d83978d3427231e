// Applying a project's settings: sidebar widths, rider values, accent colours and their texts.
#include <cmath>
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "compositor/canvas/overlay_routines.h"
#include "fixture.h"

namespace corvanta::app {
namespace {

using namespace testing;
using compositor::segment_overlay::ThemeType;

TEST(ApplySettings, SidebarWidthsAreClampedAndNaNKeepsTheEditorsWidth) {
    // The left width is held to at least 200 and the right to at most 450, so 100 and 600 become
    // 200 and 450. Widths of 300 and 260 pass unchanged. NaN cannot be clamped, so the left side
    // stays at 280 from the preferences while the right still takes its 250.
    struct Row {
        float left, right, want_left, want_right;
    } rows[] = {{100, 600, 200, 450}, {300, 260, 300, 260}, {NAN, 250, 280, 250}};
    for (const auto& r : rows) {
        auto p = project::Project::create();
        p.display.sidebar_widths = {r.left, r.right};
        preferences::AppPreferences prefs;
        prefs.ui.left_sidebar_width = 280;
        const auto s = applied(std::move(p), fake_services(), prefs);
        EXPECT_EQ(s.editor.left_sidebar_width, r.want_left);
        EXPECT_EQ(s.editor.right_sidebar_width, r.want_right);
    }
}

TEST(ApplySettings, RiderValuesFallBackToThePreferences) {
    preferences::AppPreferences prefs;
    prefs.ui.ftp = 250;
    prefs.ui.rider_weight_kg = 70;
    auto p = project::Project::create();
    // The project has no value of its own yet, so the 250 of the preferences is used. Each value
    // falls back separately: once the project sets 300, the weight still comes from the
    // preferences.
    EXPECT_EQ(applied(p, fake_services(), prefs).document.overlay.ftp, 250);
    p.display.ftp = 300;
    p.display.target_finish_seconds = 3600;
    const auto s = applied(p, fake_services(), prefs);
    EXPECT_EQ(s.document.overlay.ftp, 300);
    EXPECT_EQ(s.document.overlay.rider_weight_kg, 70.0f);
    EXPECT_EQ(s.document.overlay.target_finish_seconds, 3600u);
}

// Lets a test change the default styles through edit and wraps them in a new project. The overlay
// section is present even when edit leaves a style unset, so an absent accent is tested inside an
// existing section.
project::Project with_styles(const std::function<void(compositor::style::OverlayStyles&)>& edit) {
    auto p = project::Project::create();
    compositor::overlay_records::ProjectOverlay overlay;
    edit(overlay.styles);
    p.overlay = overlay;
    return p;
}

TEST(ApplySettings, AccentFromProjectElsePreferenceElseDefault) {
    const compositor::drawing::Rgba orange = compositor::overlay::kDefaultAccent;
    // This is 00D8FF as fractions: 00 is 0, D8 is 216 of 255 and FF is 1.
    const compositor::drawing::Rgba cyan{0, 216 / 255.0f, 1, 1};
    const compositor::drawing::Rgba green{0, 1, 0, 1};
    struct Row {
        std::optional<std::string> project, preference;
        compositor::drawing::Rgba want;
    } rows[] = {
        {"##00D8FF", "#00FF00", cyan},    // every leading '#' goes
        {"#00D8F", "#00FF00", green},     // five digits: the preference
        {"#00D8FF00", "#00FF00", green},  // eight digits: the preference
        {"#00D8F", "nope", orange},       // neither: the default
        {std::nullopt, std::nullopt, orange},
    };
    // A text that does not parse counts as absent at each stage, so a bad project colour falls
    // through to the preference and a bad preference to the default.
    for (const auto& r : rows) {
        preferences::AppPreferences prefs;
        prefs.ui.accent_color_hex = r.preference;
        const auto s = applied(with_styles([&](auto& st) { st.accent_color = r.project; }), fake_services(), prefs);
        EXPECT_EQ(s.overlay_canvas.accent_color, r.want) << r.project.value_or("none");
    }
}

TEST(ApplySettings, MinimapRotationText) {
    // Angles are shown with one decimal, and without it when they lie very close to a whole
    // number: 12.34 gives "12.3" and 90.0004 gives "90". 359.9998 counts as a full turn and shows
    // "0", but 359.96 is too far from 360 for that and only rounds up to "360.0". A tiny negative
    // angle shows no minus sign.
    struct Row {
        float degrees;
        const char* text;
    } rows[] = {{90.0004f, "90"}, {12.34f, "12.3"}, {-0.0002f, "0"}, {359.9998f, "0"}, {359.96f, "360.0"}};
    for (const auto& r : rows) {
        EXPECT_EQ(project_io::rotation_input_text(r.degrees), r.text) << r.degrees;
        const auto s = applied(with_styles([&](auto& st) { st.minimap_rotation = r.degrees; }));
        EXPECT_EQ(s.editor.mini_map_rotation_text, r.text);
    }
}

TEST(ApplySettings, HexColourTexts) {
    const Color orange{1.0f, 107 / 255.0f, 53 / 255.0f, 1.0f};
    EXPECT_EQ(project_io::parse_hex_color("##FF6B35"), orange);
    EXPECT_EQ(project_io::parse_hex_color("ff6b35"), orange);
    // The digits are read in pairs, and a sign inside a pair is accepted: "+F" is 15, "6B" is 107
    // and "35" is 53.
    EXPECT_EQ(project_io::parse_hex_color("+F6B35"), (Color{15 / 255.0f, 107 / 255.0f, 53 / 255.0f, 1.0f}));
    // Rejected are five and eight digits, a letter outside A to F, text with no digits at all, and
    // a space within the six characters.
    for (const char* bad : {"#FF6B3", "#FF6B3500", "#FF6G35", "", "###", "#FF 6B3"})
        EXPECT_FALSE(project_io::parse_hex_color(bad)) << bad;
}

}  // namespace
}  // namespace corvanta::app
