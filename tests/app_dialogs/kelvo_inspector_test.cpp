/*
 * Tests the inspector section for Kelvo overlays: the cards, notes and controls it builds from a
 * runtime configuration, and the KelvoMessage a control emits. The fixture replaces the runtime
 * config builder with a lookup in its configs map. A test therefore fills the map, puts an overlay
 * with the same id into a state, builds the section and finds controls by ids such as
 * kelvo.k.size. The map entry must be in place before kelvo_overlays_section is called, because
 * the configuration is read while the section is built.
 */
#include "app/views/inspector/kelvo/kelvo_inspector.h"

#include <map>

#include "app/state/kelvo_state.h"
#include "app/views/look/button_style.h"
#include "dialog_test_support.h"

namespace corvanta::app::views::inspector::kelvo {
namespace {

using namespace views::testing;
using app::kelvo::OverlayRuntimeConfig;
using app::kelvo::ParameterType;
using app::kelvo::ParameterValueSource;
using app::kelvo::RuntimeConfigResult;
using ui::testing::ViewHarness;

// Configurations by overlay id, built by hand; an overlay without one cannot be built.
class KelvoInspector : public ::testing::Test {
protected:
    // Looked up anew for each build of a section, so a test may replace an entry and build again
    // to see the difference.
    std::map<std::string, RuntimeConfigResult> configs;
    void SetUp() override {
        // The builder is global and this lambda captures the fixture, so it must not stay
        // installed after the test ends.
        app::kelvo::set_runtime_config_builder(
            [this](const compositor::overlay_records::ProjectKelvoOverlayConfig& o) -> RuntimeConfigResult {
                auto it = configs.find(o.id);
                // The error carries no findings, which is the case where the card has no message
                // of its own to quote and falls back to a general sentence.
                if (it == configs.end()) return tl::unexpected(app::kelvo::OverlayDslValidationError{});
                return it->second;
            });
    }
    // An empty builder replaces the lambda before the fixture it points to is destroyed; a later
    // call would otherwise read a dead map.
    void TearDown() override { app::kelvo::set_runtime_config_builder({}); }

    // Without a name the card takes its title from the definition's metadata, here "Doc Name".
    AppState with_overlay(std::string id, std::optional<std::string> name = std::nullopt) {
        AppState s = fresh_state();
        compositor::overlay_records::ProjectKelvoOverlayConfig o;
        o.id = std::move(id);
        o.name = std::move(name);
        o.definition.metadata.name = "Doc Name";
        s.document.kelvo_overlays.items.push_back(std::move(o));
        return s;
    }
};

// Either bound may be left out, which is how the read-only cases are made. No step is set; a test
// that needs one assigns it to the range afterwards.
ResolvedParameter number(std::string id, std::optional<double> lo, std::optional<double> hi, double value) {
    ResolvedParameter p;
    // Assignment runs from right to left: the string is moved into label and then copied to id and
    // key. With the three equal, the id of a control and the parameter id in its message read the
    // same.
    p.key = p.id = p.label = std::move(id);
    p.type = ParameterType::Number;
    p.range = app::kelvo::NumericRange{lo, hi, std::nullopt};
    p.value = KelvoParameterValue::number(value);
    return p;
}

// Leaves range and options unset, so an Integer made here is read-only and a Select has no choices
// until the test adds them.
ResolvedParameter typed(std::string id, ParameterType type, KelvoParameterValue value) {
    ResolvedParameter p;
    p.key = p.id = p.label = std::move(id);
    p.type = type;
    p.value = std::move(value);
    return p;
}

// Returns null when the parameter got no control, which the read-only test relies on.
const ui::Node* slider(ViewHarness& h, const std::string& overlay, const std::string& key) {
    return h.find("kelvo." + overlay + "." + key);
}

// The section is an optional, and with no overlays it is empty instead of an empty card. The other
// tests dereference it because their state holds an overlay.
TEST_F(KelvoInspector, NoOverlaysNoSection) { EXPECT_FALSE(kelvo_overlays_section(fresh_state())); }

TEST_F(KelvoInspector, TitlesAndNotesOfAWholeCard) {
    // The configuration has no parameters, one rejected override and one layer naming "opacity",
    // which gives each of the three notes below its cause.
    OverlayRuntimeConfig c;
    c.override_issues.push_back({"gone", "unknown parameter"});
    c.layers.push_back({{"opacity"}});
    configs["k1"] = c;
    AppState s = with_overlay("k1", "My Overlay");
    ViewHarness h(*kelvo_overlays_section(s), {400, 900});
    EXPECT_TRUE(h.exists("My Overlay"));
    EXPECT_TRUE(h.exists("k1"));
    const auto notes = std::vector<std::string>{"No inspector fields", "Ignored overrides", "Dynamic bindings"};
    // Starting below zero lets the first note sit at the very top; after that each note must lie
    // strictly lower than the one before it.
    float last_y = -1;
    for (const auto& n : notes) {
        ASSERT_TRUE(h.exists(n)) << n;
        EXPECT_GT(h.rect(n)->y, last_y) << n;  // in this order
        last_y = h.rect(n)->y;
    }
    // The switch is kept with the project, and says that nothing draws the overlay.
    EXPECT_TRUE(h.exists("Kept with the project; the preview and the export do not draw Kelvo overlays"));
    auto toggled = sent<KelvoMessage::ToggleEnabled, Message::Kelvo>(clicked(h, "kelvo.switch.k1"));
    ASSERT_TRUE(toggled);
    EXPECT_EQ(toggled->overlay_id, "k1");
    auto save = sent<KelvoMessage::BeginSavePreset, Message::Kelvo>(clicked(h, "kelvo.save.k1"));
    ASSERT_TRUE(save);
    EXPECT_EQ(save->overlay_id, "k1");
}

// The same overlay is built twice. With no entry in configs the error has no findings and the
// general sentence appears; with two findings only the message of the first is shown, so "second
// finding" must be absent.
TEST_F(KelvoInspector, DocumentNameAndConfigFailures) {
    AppState unnamed = with_overlay("broken");
    ViewHarness h(*kelvo_overlays_section(unnamed), {400, 900});
    EXPECT_TRUE(h.exists("Doc Name"));
    EXPECT_TRUE(h.exists("Config unavailable"));
    EXPECT_TRUE(h.exists("This overlay definition cannot build a runtime config."));

    app::kelvo::OverlayDslValidationError e;
    e.findings.push_back({"parameters[0]", "required parameter 'speed' has no value", ""});
    e.findings.push_back({"layers[1]", "second finding", ""});
    configs["broken"] = tl::unexpected(e);
    ViewHarness h2(*kelvo_overlays_section(unnamed), {400, 900});
    EXPECT_TRUE(h2.exists("required parameter 'speed' has no value"));
    EXPECT_FALSE(h2.exists("second finding"));
}

// Position and text come from the same value but are treated differently: 12 in a range of 0 to 10
// puts the handle at 10 while the text still says "12", so an out-of-range value is not hidden.
// The text keeps at most three decimals and drops trailing zeros: 0.1234 reads "0.123", and
// -0.0004 reads "0" without a minus sign.
TEST_F(KelvoInspector, NumberSliderClampsItsPositionButShowsTheValue) {
    struct Case {
        double lo, hi, value;
        float position;
        const char* text;
    } cases[] = {{0, 10, 2.5, 2.5f, "2.5"},
                 {0, 10, 12, 10, "12"},
                 {0, 10, -3, 0, "-3"},
                 {-1, 1, -0.0004, -0.0004f, "0"},
                 {0, 1, 0.1234, 0.1234f, "0.123"}};
    for (const auto& c : cases) {
        OverlayRuntimeConfig cfg;
        cfg.parameters.push_back(number("size", c.lo, c.hi, c.value));
        configs["k"] = cfg;
        AppState s = with_overlay("k");
        ViewHarness h(*kelvo_overlays_section(s), {400, 900});
        const ui::Node* sl = slider(h, "k", "size");
        ASSERT_NE(sl, nullptr) << c.value;
        EXPECT_FLOAT_EQ(static_cast<float>(sl->range_value), c.position) << c.value;
        EXPECT_TRUE(h.exists(c.text)) << c.value;
    }
}

// A Number without a step gets 0, a given step such as 0.5 is passed on, and an Integer without
// one gets 1.
TEST_F(KelvoInspector, SliderStepsAndEmittedValues) {
    OverlayRuntimeConfig cfg;
    auto opacity = number("opacity", 0, 1, 0.5);  // a 0..1 range must not snap to its ends
    auto stepped = number("gain", 0, 10, 5);
    stepped.range->step = 0.5;
    auto count = typed("count", ParameterType::Integer, KelvoParameterValue::integer(3));
    count.range = app::kelvo::NumericRange{0.0, 10.0, std::nullopt};
    cfg.parameters = {opacity, stepped, count};
    configs["k"] = cfg;
    AppState s = with_overlay("k");
    ViewHarness h(*kelvo_overlays_section(s), {400, 900});
    EXPECT_EQ(slider(h, "k", "opacity")->range_step, 0);
    EXPECT_EQ(slider(h, "k", "gain")->range_step, 0.5);
    EXPECT_EQ(slider(h, "k", "count")->range_step, 1);

    auto set = sent<KelvoMessage::SetParameter, Message::Kelvo>(h.slide<Message>("kelvo.k.opacity", 0.25));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->value, KelvoParameterValue::number(0.25));
    struct IntCase {
        double slid;
        std::int64_t sent;
    } ints[] = {{2.5, 3}, {-2.5, -3}, {7.0, 7}};
    // The handler is called directly, with values that a slider from 0 to 10 in steps of 1 would
    // not land on, so only its own conversion is seen. Halves round away from zero, 2.5 to 3 and
    // -2.5 to -3, and the message is not clamped to the range.
    for (const auto& c : ints) {
        const ui::Node* node = slider(h, "k", "count");
        ASSERT_TRUE(node->on_change);
        const std::any out = node->on_change(c.slid);
        // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
        // payload fails the assertion below. msg points into out, which must stay alive while it
        // is used.
        const Message* msg = std::any_cast<Message>(&out);
        ASSERT_TRUE(msg);
        auto v = sent<KelvoMessage::SetParameter, Message::Kelvo>({*msg});
        ASSERT_TRUE(v);
        EXPECT_EQ(v->value, KelvoParameterValue::integer(c.sent)) << c.slid;
    }
}

// A slider needs two finite bounds with the upper one above the lower. A missing bound, an
// infinite one, NaN and the empty range 5 to 5 all end in the same note, while integers, vectors
// and selects have their own.
TEST_F(KelvoInspector, ReadOnlyNotes) {
    struct Case {
        ResolvedParameter p;
        const char* note;
    };
    auto unbounded = number("a", 0.0, std::nullopt, 1);
    auto infinite = number("b", 0.0, std::numeric_limits<double>::infinity(), 1);
    auto empty = number("c", 5.0, 5.0, 5);
    auto nan = number("d", std::nan(""), 1.0, 0);
    auto integer = typed("e", ParameterType::Integer, KelvoParameterValue::integer(2));
    auto vec = typed("f", ParameterType::Vec3, KelvoParameterValue{KelvoParameterValue::List{}});
    auto select = typed("g", ParameterType::Select, KelvoParameterValue::integer(1));
    // The only option holds an integer, and a select offers text options alone, so nothing is left
    // to choose from.
    select.options = {{"One", KelvoParameterValue::integer(1)}};
    const Case cases[] = {
        {unbounded, "Numeric fields without finite range metadata are read-only in this inspector."},
        {infinite, "Numeric fields without finite range metadata are read-only in this inspector."},
        {empty, "Numeric fields without finite range metadata are read-only in this inspector."},
        {nan, "Numeric fields without finite range metadata are read-only in this inspector."},
        {integer, "Integer fields without finite range metadata are read-only in this inspector."},
        {vec, "Vector parameters are preserved but not editable in this inspector yet."},
        {select, "This select field has no supported text options."},
    };
    for (const auto& c : cases) {
        OverlayRuntimeConfig cfg;
        // The case is const, so a copy is marked as an override.
        auto p = c.p;
        p.source = ParameterValueSource::Override;  // a note never offers "Reset"
        cfg.parameters = {p};
        configs["k"] = cfg;
        AppState s = with_overlay("k");
        ViewHarness h(*kelvo_overlays_section(s), {400, 900});
        EXPECT_TRUE(h.exists(c.note)) << p.id;
        EXPECT_EQ(slider(h, "k", p.key), nullptr) << p.id;
        EXPECT_FALSE(h.exists("Reset")) << p.id;
    }
}

// The swatch follows the draft, not the stored "#ffffff". Leading blanks and repeated # signs are
// skipped, then exactly six hex digits are needed; five digits, a "g" or an accented letter give
// the dark neutral colour. An empty draft still counts as a draft, so the field stays empty and
// the swatch dark.
TEST_F(KelvoInspector, ColourDraftsAndTheSwatch) {
    constexpr ui::Color kAccent{1.0f, 0x6b / 255.0f, 0x35 / 255.0f, 1};  // (1.0, 0.42, 0.21)
    struct Case {
        const char* draft;
        ui::Color swatch;
    } cases[] = {{"  ##ff6b35", kAccent},
                 {"#FF6B35", kAccent},
                 {"#ff6b3", {0.14f, 0.14f, 0.16f, 1}},
                 {"#ff6g35", {0.14f, 0.14f, 0.16f, 1}},
                 {"#ff6\u00e935", {0.14f, 0.14f, 0.16f, 1}},
                 {"", {0.14f, 0.14f, 0.16f, 1}}};
    for (const auto& c : cases) {
        OverlayRuntimeConfig cfg;
        cfg.parameters = {typed("tint", ParameterType::Color, KelvoParameterValue::text("#ffffff"))};
        configs["k"] = cfg;
        AppState s = with_overlay("k");
        // Drafts are kept per overlay and parameter, so the key must be built from the same two
        // ids that the section uses for this field.
        s.kelvo.parameter_drafts[app::kelvo::draft_key("k", "tint")] = c.draft;
        ViewHarness h(*kelvo_overlays_section(s), {400, 900});
        const ui::Node* sw = h.find("kelvo.swatch.k.tint");
        ASSERT_NE(sw, nullptr);
        expect_colour(*sw->container.background, c.swatch);
        EXPECT_EQ(h.find("kelvo.k.tint")->value, c.draft);  // the typed text stays
    }
}

// A parameter of a system is addressed by its full key, not by its short id "rate". Control ids,
// the reset message and the set message all carry that key, which keeps it apart from a parameter
// of the overlay itself with the same short name.
TEST_F(KelvoInspector, ResetOnlyForAnOverrideAndSystemParametersUseTheirKey) {
    OverlayRuntimeConfig cfg;
    auto own = typed("title", ParameterType::Text, KelvoParameterValue::text("Hi"));
    auto sys = typed("rate", ParameterType::Boolean, KelvoParameterValue::boolean(true));
    sys.system_id = "sparks";
    sys.key = "systems.sparks.parameters.rate";
    sys.source = ParameterValueSource::Override;
    cfg.parameters = {own, sys};
    configs["k"] = cfg;
    AppState s = with_overlay("k");
    s.kelvo.parameter_drafts[app::kelvo::draft_key("k", "title")] = "Hi there";
    ViewHarness h(*kelvo_overlays_section(s), {400, 900});
    // One reset button: the system parameter's (an override); the text comes from the definition.
    std::size_t resets = 0;
    // The whole tree is walked because a lookup by text would only tell that some "Reset" exists,
    // not that there is exactly one. Returning true lets the walk go on into the children.
    ui::visit(h.root(), [&](ui::Node& n) {
        resets += n.kind == ui::Kind::Text && n.text.content == "Reset";
        return true;
    });
    EXPECT_EQ(resets, 1u);
    auto reset = sent<KelvoMessage::ResetParameter, Message::Kelvo>(clicked(h, "kelvo.reset.k.systems.sparks.parameters.rate"));
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->overlay_id, "k");
    EXPECT_EQ(reset->parameter_id, "systems.sparks.parameters.rate");
    auto toggled = sent<KelvoMessage::SetParameter, Message::Kelvo>(clicked(h, "kelvo.k.systems.sparks.parameters.rate"));
    ASSERT_TRUE(toggled);
    EXPECT_EQ(toggled->parameter_id, "systems.sparks.parameters.rate");
    // The stored value is true, so one click asks for the opposite.
    EXPECT_EQ(toggled->value, KelvoParameterValue::boolean(false));
    EXPECT_EQ(h.find("kelvo.k.title")->value, "Hi there");
    // The typed character is added to the draft "Hi there", not to the stored "Hi", so unfinished
    // text is not lost when the next key arrives.
    auto typed_text = sent<KelvoMessage::SetParameter, Message::Kelvo>(h.type<Message>("kelvo.k.title", "!"));
    ASSERT_TRUE(typed_text);
    EXPECT_EQ(typed_text->value, KelvoParameterValue::text("Hi there!"));
}

// Options whose value is not text are left out, and indexes count within the shortened list:
// "Beta" is third in the definition but has index 1 here, because "Num" is dropped.
TEST_F(KelvoInspector, SelectListsTextOptions) {
    OverlayRuntimeConfig cfg;
    auto mode = typed("mode", ParameterType::Select, KelvoParameterValue::text("b"));
    mode.options = {{"Alpha", KelvoParameterValue::text("a")},
                    {"Num", KelvoParameterValue::integer(3)},
                    {"Beta", KelvoParameterValue::text("b")}};
    // Same options with a value that none of them has. Nothing is selected then, instead of the
    // first entry being shown as if it were the value.
    auto stray = mode;
    stray.key = stray.id = "stray";
    stray.value = KelvoParameterValue::text("zzz");
    cfg.parameters = {mode, stray};
    configs["k"] = cfg;
    AppState s = with_overlay("k");
    ViewHarness h(*kelvo_overlays_section(s), {400, 900});
    const ui::Node* list = h.find("kelvo.k.mode");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->options, (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(list->selected, std::optional<std::size_t>(1));
    EXPECT_EQ(h.find("kelvo.k.stray")->selected, std::nullopt);
    // Index 0 of the shortened list is "Alpha"; the message carries the option's value "a" and not
    // its label.
    auto chosen = sent<KelvoMessage::SetParameter, Message::Kelvo>(h.select<Message>("kelvo.k.mode", 0));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->value, KelvoParameterValue::text("a"));
}

}  // namespace
}  // namespace corvanta::app::views::inspector::kelvo
