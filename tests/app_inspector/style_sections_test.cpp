// Colours, text styles and fonts, the generic panel and the kind options of its STYLE section.
#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "app/state/app_shell_state.h"
#include "app/views/inspector/colors.h"
#include "app/views/inspector/fonts.h"
#include "app/views/inspector/generic_panel.h"
#include "app/views/inspector/kind_options.h"
#include "inspector_test_support.h"

namespace corvanta::app::views::inspector {
namespace {

using compositor::style::StyleOverride;
using testing::element;
using testing::first;
using testing::state_with;

// Covers two scopes. The heart rate messages name a kind and so change the palette for that kind,
// while the speed gauge message further down names none and concerns the gauge's own stored
// palette.
TEST(ColorsSection, CyberpunkPaletteByScope) {
    auto s = state_with({element(OverlayType::HeartRate)}, false);
    s.document.overlay.styles.hr_style = MetricStyle::Cyberpunk;
    auto h = testing::harness(colors_section(s, OverlayType::HeartRate));
    EXPECT_TRUE(h.exists("CYBERPUNK PALETTE"));
    for (const char* t : {"Default", "Heat", "Neon Noir", "Night Drive", "Toxic"}) EXPECT_TRUE(h.exists(t)) << t;
    std::size_t rows = 0;
    // Walks the whole tree and adds one for each Button node; returning true keeps the walk going.
    // Any other button added to this section would also be counted and break the total below.
    ui::visit(h.root(), [&](ui::Node& n) {
        rows += n.kind == ui::Kind::Button;
        return true;
    });
    EXPECT_EQ(rows, 17u);  // one row per built-in palette
    // For a kind, "Default" has a reset message of its own instead of a set message with a special
    // name.
    const auto reset = first<StyleMessage::ResetOverlayCyberpunkPalette>(h.click<Message>("Default"));
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->kind, OverlayType::HeartRate);
    const auto set = first<StyleMessage::SetOverlayCyberpunkPalette>(h.click<Message>("Laser"));
    ASSERT_TRUE(set);
    // The message holds the palette's lower-case id, not the label on the button.
    EXPECT_EQ(set->palette, "laser");

    // A selected speed gauge works on its own palette.
    auto g = element(OverlayType::SpeedGauge);
    g.style.speedometer_style = SpeedometerStyle::Cyberpunk;
    // A palette is stored first so that "Default" has something to undo. For a gauge that press
    // sends the ordinary change message with an empty palette.
    g.style.cyberpunk_palette = "laser";
    auto gs = state_with({g});
    auto gh = testing::harness(colors_section(gs, OverlayType::SpeedGauge));
    const auto own = first<StyleMessage::ChangeCyberpunkPalette>(gh.click<Message>("Default"));
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->palette.has_value());
}

// The accent row depends on the look in force, and each kind reads its look from its own global
// field: heart rate from hr_style, average speed from speedometer_style. Race Broadcast swaps the
// accent row for a progress bar colour. An accent of "#12" cannot be parsed but is still a stored
// value, so it must show as "Custom" and offer "Reset".
TEST(ColorsSection, AccentFollowsTheLook) {
    struct Case {
        const char* name;
        OverlayType kind;
        // A plain function pointer is enough because the lambdas capture nothing; a setup that
        // needs a capture would not convert to it.
        void (*setup)(AppState&);
        std::vector<const char*> shown, absent;
    } cases[] = {
        {"heart_rate Modern", OverlayType::HeartRate, [](AppState&) {}, {}, {"ACCENT COLOR", "PROGRESS BAR COLOR"}},
        {"heart_rate Editorial",
         OverlayType::HeartRate,
         [](AppState& s) { s.document.overlay.styles.hr_style = MetricStyle::Editorial; },
         {"ACCENT COLOR", "Inherit", "Override"},
         {"PROGRESS BAR COLOR"}},
        {"average speed Race Broadcast",
         OverlayType::AverageSpeed,
         [](AppState& s) { s.document.overlay.styles.speedometer_style = SpeedometerStyle::RaceBroadcast; },
         {"PROGRESS BAR COLOR", "Inherit"},
         {"ACCENT COLOR"}},
        {"average speed Modern", OverlayType::AverageSpeed, [](AppState&) {}, {"ACCENT COLOR", "Override"}, {}},
        {"malformed own accent",
         OverlayType::GForce,
         [](AppState& s) { s.document.overlay.layout.elements[0].style.accent_color = "#12"; },
         {"Custom", "Reset"},
         {}},
    };
    for (const auto& c : cases) {
        auto s = state_with({element(c.kind)});
        // Has to run after state_with, because the last case writes to elements[0], and before the
        // section is built from the state.
        c.setup(s);
        auto h = testing::harness(colors_section(s, c.kind));
        for (auto t : c.shown) EXPECT_TRUE(h.exists(t)) << c.name << ": " << t;
        for (auto t : c.absent) EXPECT_FALSE(h.exists(t)) << c.name << ": " << t;
    }
}

// The texts are compared exactly, so upper-case digits and each channel value matter. Coral, for
// example, has 7E for green where the CSS colour of that name has 7F.
TEST(ColorsSection, StoredColourTextsAndParsing) {
    EXPECT_EQ(colour_text(preset_colour("Cyan")), "#00BEFF");
    EXPECT_EQ(colour_text(preset_colour("Green")), "#4BAE50");
    EXPECT_EQ(colour_text(preset_colour("Coral")), "#FF7E50");
    // A text that is too short and a missing text give the same empty result, so callers cannot
    // tell malformed from unset by this function alone.
    EXPECT_FALSE(stored_colour(std::string("#12")).has_value());
    EXPECT_FALSE(stored_colour(std::nullopt).has_value());
    ASSERT_TRUE(stored_colour(std::string("#00BEFF")).has_value());
}

// A default state has no overrides, so nothing is offered for reset until a number colour is
// stored further down.
TEST(TextStyles, GlobalSectionFromThePreset) {
    AppState s;
    auto h = testing::harness(global_text_fonts_section(s, "MINIMAL PRESET"));
    for (const char* t : {"Classic White", "High Contrast", "Monochrome", "Number", "Unit", "Show Label", "Outline", "0.0px"})
        EXPECT_TRUE(h.exists(t)) << t;
    // "Label" must be absent while "Show Label" is present, which works because exists matches the
    // whole text and not a part of it.
    for (const char* t : {"Label", "Unit Font", "Reset Text Overrides", "Use Default"}) EXPECT_FALSE(h.exists(t)) << t;
    const auto cyan = first<StyleMessage::ChangeMinimalGlobalTextColor>(h.click<Message>("Custom..."));
    EXPECT_FALSE(cyan.has_value());  // "Custom..." opens the chooser instead
    EXPECT_TRUE(first<StyleMessage::ChooseMinimalGlobalTextColor>(h.click<Message>("Custom...")));
    const auto bold = first<StyleMessage::ToggleMinimalGlobalBold>(h.click<Message>("B"));
    ASSERT_TRUE(bold);
    // The part says which of the texts the bold press is for; this press lands on part 0.
    EXPECT_EQ(bold->part, 0);

    s.document.overlay.styles.minimal_text.number_color = "#00BEFF";
    auto set = testing::harness(global_text_fonts_section(s, "MINIMAL PRESET"));
    EXPECT_TRUE(set.exists("Reset Text Overrides"));
    // "Use Default" sends the same message type as picking a colour, so a handler has to cover
    // both.
    EXPECT_TRUE(first<StyleMessage::ChangeMinimalGlobalTextColor>(set.click<Message>("Use Default")));
}

TEST(TextStyles, PerKindTitleFollowsTheLook) {
    auto s = state_with({element(OverlayType::HeartRate)});
    s.document.overlay.styles.hr_style = MetricStyle::RaceBroadcast;
    auto h = testing::harness(text_style_fonts_section(s, OverlayType::HeartRate));
    EXPECT_TRUE(h.exists("RACE BROADCAST TEXT"));
    EXPECT_TRUE(h.exists("Unit Font"));  // Show Label is on by default in Race Broadcast
    // Offered here although the test stores no text override, unlike in the global section, where
    // the button waits for a stored value.
    EXPECT_TRUE(h.exists("Reset Text Overrides"));

    s.document.overlay.styles.hr_style = MetricStyle::Minimal;
    // The element's override must win over the kind's Minimal look, which makes the title
    // "EDITORIAL TEXT". Clearing it lets the global look through again, giving "MINIMAL TEXT".
    s.document.overlay.layout.elements[0].style_override = StyleOverride{MetricStyle::Editorial};
    EXPECT_EQ(text_style_title(s, OverlayType::HeartRate), "EDITORIAL TEXT");
    s.document.overlay.layout.elements[0].style_override.reset();
    EXPECT_EQ(text_style_title(s, OverlayType::HeartRate), "MINIMAL TEXT");
}

// Switches one kind through three looks. Modern gets the theme font section, Minimal replaces it
// with its text section, and VoxelLuxe keeps the font section and adds "3D DIGITAL".
TEST(Typography, TextFontsForTextLooksThemeFontOtherwise) {
    using compositor::font_discovery::FontFamilyEntry;
    auto s = state_with({element(OverlayType::Temperature)});
    // Handing in an empty list keeps the result independent of the fonts installed on the machine
    // running the test.
    s.shell.system_font_families = std::make_shared<const std::vector<FontFamilyEntry>>();
    auto modern = testing::harness(typography_section(s, OverlayType::Temperature));
    EXPECT_TRUE(modern.exists("FONT"));
    s.document.overlay.styles.temperature_style = MetricStyle::Minimal;
    auto minimal = testing::harness(typography_section(s, OverlayType::Temperature));
    EXPECT_TRUE(minimal.exists("MINIMAL TEXT"));
    EXPECT_FALSE(minimal.exists("FONT"));
    s.document.overlay.styles.temperature_style = MetricStyle::VoxelLuxe;
    auto effects = testing::harness(typography_section(s, OverlayType::Temperature));
    EXPECT_TRUE(effects.exists("FONT"));
    EXPECT_TRUE(effects.exists("3D DIGITAL"));
}

TEST(GenericPanel, FlightAltitude) {
    // Position and width are stored as fractions and shown as percentages: 0.1, 0.85 and 0.25
    // become 10.0%, 85.0% and 25.0%.
    auto s = state_with({element(OverlayType::FlightAltitude, 0.1f, 0.85f, 0.25f)});
    // Must be set before the panel is built, since the sync switch is labelled by its current
    // state and is looked up below as "Independent".
    s.document.overlay.styles.sync_metric_styles = false;
    auto h = testing::harness(generic_panel(s, OverlayType::FlightAltitude));
    for (const char* t : {"Flight Altitude", "POSITION", "X: 10.0%  Y: 85.0%", "SIZE", "Width: 25.0%", "Visible", "Snap to Grid",
                          "VISIBILITY TIMING", "STYLE", "Independent", "Bold Labels", "Icon Labels"})
        EXPECT_TRUE(h.exists(t)) << t;
    EXPECT_EQ(testing::count(h.root(), "Off"), 2u);
    EXPECT_FALSE(h.exists("Dark Background"));
    // Both the set and the order of the looks are checked, so adding or moving a look means
    // changing this list.
    const std::vector<std::string> looks{"Modern",    "Gradient",       "LED",        "Cyberpunk",  "Minimal",
                                         "Editorial", "Race Broadcast", "3D Digital", "Retro Pixel"};
    auto opts = testing::options(h.root());
    // Needs at least three options in the panel; erasing past the end would be undefined. If the
    // number of visibility choices changes, this 3 has to change with it.
    opts.erase(opts.begin(), opts.begin() + 3);  // the visibility choices come first
    EXPECT_EQ(opts, looks);
    const auto look = first<StyleMessage::ChangeOverlayStyle>(h.click<Message>("Cyberpunk"));
    ASSERT_TRUE(look);
    EXPECT_EQ(look->kind, OverlayType::FlightAltitude);
    EXPECT_EQ(look->style, MetricStyle::Cyberpunk);
    EXPECT_TRUE(first<StyleMessage::ToggleSyncStyles>(h.click<Message>("Independent")));
    // The inspector's switches are the canvas's own: they address the inspected element's kind.
    const auto vis = first<Message::Canvas>(h.click<Message>("Visible"));
    ASSERT_TRUE(vis);
    const auto* shown = get_if<CanvasMessage::ToggleOverlayVisibility>(&vis->message);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, OverlayType::FlightAltitude);
    // The lock button is found by the state it shows, so an unlocked element is locked by pressing
    // "Unlocked".
    const auto lock = first<Message::Canvas>(h.click<Message>("Unlocked"));
    ASSERT_TRUE(lock);
    const auto* locking = get_if<CanvasMessage::ToggleOverlayLock>(&lock->message);
    ASSERT_TRUE(locking);
    EXPECT_EQ(locking->kind, OverlayType::FlightAltitude);

    s.document.overlay.layout.elements[0].visible = false;
    s.document.overlay.layout.elements[0].snap_disabled = true;
    s.document.overlay.layout.elements[0].locked = true;
    // Flight altitude takes its global look from elevation_style, so this one field is enough to
    // bring up "3D DIGITAL".
    s.document.overlay.styles.elevation_style = MetricStyle::VoxelLuxe;
    auto hidden = testing::harness(generic_panel(s, OverlayType::FlightAltitude));
    for (const char* t : {"Hidden", "Snap Off", "Locked", "3D DIGITAL"}) EXPECT_TRUE(hidden.exists(t)) << t;
}

// Title and looks remain because they belong to the kind, while rows that read an element, such as
// visibility, width and units, have to disappear.
TEST(GenericPanel, NoElementOfTheKind) {
    auto s = state_with({});
    auto h = testing::harness(generic_panel(s, OverlayType::SpeedGraph));
    EXPECT_TRUE(h.exists("Speed Graph"));
    EXPECT_TRUE(h.exists("STYLE"));
    for (const char* t : {"Visible", "Width: 15.0%", "UNITS", "TIMING"}) EXPECT_FALSE(h.exists(t)) << t;
}

TEST(KindOptions, AnimationOptions) {
    auto s = state_with({});
    auto none = testing::harness(animation_options(s));
    EXPECT_TRUE(none.exists("No animation selected"));
    EXPECT_FALSE(none.exists("TIMING"));
    EXPECT_TRUE(first<Message::OpenAnimationLibrary>(none.click<Message>("Select Animation...")));

    auto e = element(OverlayType::Lottie);
    // Starts in PingPong so that pressing "Loop" asks for a mode other than the stored one.
    e.lottie_config = compositor::layout::LottieConfig{"{confetti}", project::LottiePlaybackMode::PingPong};
    // 65.4 seconds is shown as 1:05 with the fraction dropped, while the duration keeps one
    // decimal: 68.4 minus 65.4 gives 3.0s.
    e.visibility_window = compositor::layout::VisibilityWindow{65.4, 68.4, 0.3f, 0.3f};
    s = state_with({e});
    auto h = testing::harness(animation_options(s));
    EXPECT_TRUE(h.exists("Animation: {confetti}"));
    EXPECT_TRUE(h.exists("Starts at 1:05 \xE2\x80\xA2 Duration: 3.0s"));
    const auto loop = first<Message::SetLottiePlaybackMode>(h.click<Message>("Loop"));
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->mode, project::LottiePlaybackMode::Loop);
    // From one hour up the start gains an hour field: 3725 is 1 hour, 2 minutes and 5 seconds,
    // shown as 1:02:05.
    EXPECT_EQ(animation_window_text(3725, 3730), "Starts at 1:02:05 \xE2\x80\xA2 Duration: 5.0s");
    // A start before zero is shown as 0:00, but the duration still counts from the real start: 1
    // minus -2.5 is 3.5s.
    EXPECT_EQ(animation_window_text(-2.5, 1), "Starts at 0:00 \xE2\x80\xA2 Duration: 3.5s");
}

// There is no element here, so the look comes from the global speedometer_style. In these rows a
// look has either "Decimal" or "Precision: 0.1", and "Dual Units" appears for Modern alone.
TEST(KindOptions, SpeedGaugeRowsFollowTheGlobalStyle) {
    struct Case {
        SpeedometerStyle style;
        bool decimal, precision, dual;
    } cases[] = {
        {SpeedometerStyle::Modern, true, false, true},
        {SpeedometerStyle::Editorial, true, false, false},
        {SpeedometerStyle::ApexChronograph, false, true, false},
        {SpeedometerStyle::FlightCorridor, false, true, false},
    };
    for (const auto& c : cases) {
        AppState s;
        s.document.overlay.styles.speedometer_style = c.style;
        auto h = testing::harness(speed_gauge_options(s, false));
        EXPECT_EQ(h.exists("Decimal"), c.decimal);
        EXPECT_EQ(h.exists("Precision: 0.1"), c.precision);
        EXPECT_EQ(h.exists("Dual Units"), c.dual);
        // The list of looks must keep its eleven entries whichever look is active.
        EXPECT_EQ(testing::options(h.root()).size(), 11u);
    }
}

TEST(KindOptions, DisplayModesAndNotice) {
    AppState s;
    // The mode text follows this flag: with the remaining distance turned off, the row reads
    // "Traveled".
    s.document.overlay.styles.distance_show_remaining = false;
    auto d = testing::harness(distance_mode_options(s, OverlayType::DistanceHome, true));
    EXPECT_TRUE(d.exists("DISPLAY MODE"));
    EXPECT_TRUE(d.exists("Traveled"));
    EXPECT_TRUE(d.exists("Synced"));
    EXPECT_TRUE(first<StyleMessage::ToggleDistanceMode>(d.click<Message>("Mode")));
    auto t = testing::harness(ride_duration_options(s, OverlayType::RideDuration, false));
    EXPECT_TRUE(t.exists("Elapsed"));
    EXPECT_TRUE(t.exists("Milliseconds"));
    // The speed trail shows a notice in place of options. The two adjacent literals join into one
    // string, which must match the whole notice, so the space at the end of the first is needed.
    auto n = testing::harness(style_options_section(s, OverlayType::SpeedTrail));
    EXPECT_TRUE(
        n.exists("GPU-rendered particle trail whose density and hue track rider speed. Style controls will appear here "
                 "once the GPU preview/export bridge is wired up."));
    // Label switches differ by kind: the speed gauge offers "Bold Labels" but not "Icon Labels",
    // whereas flight altitude has both.
    auto g = testing::harness(style_options_section(s, OverlayType::SpeedGauge));
    EXPECT_TRUE(g.exists("Bold Labels"));
    EXPECT_FALSE(g.exists("Icon Labels"));
}

}  // namespace
}  // namespace corvanta::app::views::inspector
