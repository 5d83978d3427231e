// Buttons, the confirmation card, inspector rows, steppers and the inline edit form.
#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "app/views/kit/buttons.h"
#include "app/views/kit/forms.h"
#include "app/views/kit/rows.h"
#include "app/views/kit/steppers.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "kit_test_support.h"

namespace corvanta::app::views {
namespace {

namespace bs = button_style;
using testing::buttons_of;
using testing::expect_colour;
using testing::names;
using testing::nodes_where;
using ui::testing::messages_of;
using ui::testing::ViewHarness;

Message noop() { return Message{Message::Noop{}}; }
Message sidebar_toggle() { return Message{Message::Sidebar{SidebarMessage{SidebarMessage::ToggleLeftSidebar{}}}}; }

std::vector<std::string_view> press(ViewHarness& h, std::string_view text) { return names(h.click<Message>(text)); }

TEST(TextButton, WithoutMessageItIsDisabledAndSilent) {
    ViewHarness h(text_button("Configure FTP", std::nullopt, bs::primary, bs::WHITE));
    EXPECT_TRUE(press(h, "Configure FTP").empty());
    ViewHarness live(text_button("Configure FTP", noop(), bs::primary, bs::WHITE));
    EXPECT_EQ(press(live, "Configure FTP"), std::vector<std::string_view>{"Noop"});
    // Exactly the label plus 36 wide and 20 taller.
    const ui::Rect label = *live.rect("Configure FTP");
    EXPECT_NEAR(live.root().bounds.width, label.width + 36, 0.01);
    EXPECT_NEAR(live.root().bounds.height, label.height + 20, 0.01);
}

TEST(IconButton, WithoutMessageKeepsItsTooltipAndEmitsNothing) {
    ViewHarness h(icon_button(icons::bookmark(), "Save as preset", std::nullopt));
    EXPECT_TRUE(h.exists("Save as preset"));  // the tooltip text stays in the tree
    auto b = buttons_of(h.root());
    ASSERT_EQ(b.size(), 1u);
    EXPECT_FALSE(b[0]->on_press.has_value());
    EXPECT_TRUE(h.input_any(ui::PointerPressed{b[0]->bounds.center()}).empty());
    EXPECT_TRUE(h.input_any(ui::PointerReleased{b[0]->bounds.center()}).empty());
}

TEST(FontStyleToggle, SelectedWithoutMessageLooksDisabledWithAWhiteLetter) {
    ViewHarness h(font_style_toggle("I", "Italic", true, ui::FontStyle::Italic, 400, std::nullopt));
    auto b = buttons_of(h.root());
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->bounds.width, 36);
    EXPECT_EQ(b[0]->bounds.height, 32);
    expect_colour(*h.find("I")->text.color, bs::TEXT);
    EXPECT_EQ(h.find("I")->text.font.style, ui::FontStyle::Italic);
    EXPECT_TRUE(h.exists("Italic"));
}

TEST(ConfirmDialog, TextsButtonsAndNoKeys) {
    ViewHarness h(confirm_dialog("Delete Preset?", "\"Alps\" will be permanently deleted.", std::nullopt, "Cancel", "Delete",
                                 noop(), sidebar_toggle()),
                  {420, 400});
    EXPECT_TRUE(h.exists("Delete Preset?"));
    EXPECT_TRUE(h.exists("\"Alps\" will be permanently deleted."));
    EXPECT_EQ(press(h, "Cancel"), std::vector<std::string_view>{"Noop"});
    EXPECT_EQ(press(h, "Delete"), std::vector<std::string_view>{"Sidebar"});
    for (auto key : {ui::keys::Return, ui::keys::Escape}) {
        EXPECT_TRUE(h.input_any(ui::KeyPressed{key}).empty());
        EXPECT_TRUE(h.input_any(ui::KeyReleased{key}).empty());
    }
    // Buttons at the bottom right of the 24-px padded card; the card takes the given width.
    EXPECT_EQ(h.root().bounds.width, 420);
    auto b = buttons_of(h.root());
    ASSERT_EQ(b.size(), 2u);
    EXPECT_NEAR(b[1]->bounds.right(), 420 - 24, 0.01);
    EXPECT_NEAR(b[0]->bounds.right() + 8, b[1]->bounds.x, 0.01);
    // The confirm button glows red, the cancel one is secondary.
    expect_colour(testing::style_of(*b[1], ui::Status::Active).shadow.color, bs::DANGER.with_alpha(0.3f));
    expect_colour(*testing::style_of(*b[0], ui::Status::Active).background, bs::SURFACE);
}

TEST(ConfirmDialog, DetailLineSitsBetweenBodyAndButtons) {
    ViewHarness with(confirm_dialog("Remove Clip", "Remove \"a.mp4\" from the timeline?", "This action cannot be undone.",
                                    "Cancel", "Remove", noop(), noop()),
                     {420, 400});
    const ui::Rect body = *with.rect("Remove \"a.mp4\" from the timeline?");
    const ui::Rect detail = *with.rect("This action cannot be undone.");
    EXPECT_NEAR(detail.y, body.bottom() + 4, 0.01);
    EXPECT_NEAR(with.rect("Cancel")->y - 10, detail.bottom() + 24, 0.01);
}

TEST(InspectorHeader, CloseAtTheRightEdgeAndEmitsItsMessage) {
    ViewHarness h(
        inspector_header(svg_icon(overlay_kind_icon(OverlayType::SpeedGauge), 16, bs::ACCENT), "Speed Gauge", sidebar_toggle()),
        {300, 200});
    EXPECT_TRUE(h.exists("INSPECTOR"));
    auto b = buttons_of(h.root());
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->bounds.right(), 300);
    EXPECT_EQ(names(messages_of<Message>(h.input_any(ui::PointerMoved{b[0]->bounds.center()}))).size(), 0u);
    h.input_any(ui::PointerPressed{b[0]->bounds.center()});
    EXPECT_EQ(names(messages_of<Message>(h.input_any(ui::PointerReleased{b[0]->bounds.center()}))),
              std::vector<std::string_view>{"Sidebar"});
}

TEST(PositionCard, CellsShareTheWidthAndValuesLineUp) {
    ViewHarness h(position_size_row({"X", "12.5%"}, {"Y", "40.0%"}, {"Width", "25.0%"}), {300, 200});
    const float inner = 300 - 16;
    const ui::Rect x = *h.rect("12.5%"), y = *h.rect("40.0%"), w = *h.rect("25.0%");
    EXPECT_NEAR(x.x, 8 + 42 + 8, 0.01);
    EXPECT_NEAR(w.x, x.x, 0.01);
    EXPECT_NEAR(y.x - x.x, inner / 2 + 4, 0.01);  // each cell (inner - 8) / 2 wide, 8 apart
    EXPECT_EQ(h.rect("X")->width, 42);
    EXPECT_EQ(h.rect("Width")->width, 42);

    // In the narrowest inspector the names give way and every value stays whole beside its name.
    ViewHarness narrow(position_size_row({"X", "12.5%"}, {"Y", "40.0%"}, {"Width", "25.0%"}), {130, 200});
    for (const char* value : {"12.5%", "40.0%", "25.0%"}) EXPECT_NEAR(narrow.rect(value)->width, 5 * 6, 0.01) << value;
    EXPECT_LT(narrow.rect("X")->right(), narrow.rect("12.5%")->x);
    EXPECT_LT(narrow.rect("12.5%")->right(), narrow.rect("Y")->x);
    EXPECT_LE(narrow.rect("40.0%")->right(), 130 - 8 + 0.01);
}

TEST(ValueRows, TextsAndClicks) {
    EXPECT_EQ(value_with_unit("250", "W"), "250 W");
    EXPECT_EQ(value_with_unit("Auto", ""), "Auto");
    EXPECT_EQ(value_with_unit("", "bpm"), " bpm");

    ViewHarness row(editable_value_row_with_clear("FTP", "250", "W", noop(), sidebar_toggle()), {300, 200});
    EXPECT_TRUE(row.exists("250 W"));
    auto b = buttons_of(row.root());
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[1]->bounds.width, 30);
    EXPECT_EQ(b[1]->bounds.height, 30);
    EXPECT_EQ(press(row, "Edit"), std::vector<std::string_view>{"Noop"});
    row.input_any(ui::PointerMoved{b[1]->bounds.center()});
    row.input_any(ui::PointerPressed{b[1]->bounds.center()});
    EXPECT_EQ(names(messages_of<Message>(row.input_any(ui::PointerReleased{b[1]->bounds.center()}))),
              std::vector<std::string_view>{"Sidebar"});

    ViewHarness empty(value_button_row("Format", "", noop()), {300, 100});
    EXPECT_EQ(empty.root().bounds.width, 300);
    EXPECT_EQ(press(empty, "Format"), std::vector<std::string_view>{"Noop"});
}

TEST(TimeNudges, ValueCellIsTwiceAButton) {
    ViewHarness h(time_nudge_buttons("+2.5s", noop(), noop(), noop(), noop()), {316, 100});
    auto b = buttons_of(h.root());
    ASSERT_EQ(b.size(), 4u);
    for (auto* n : b) EXPECT_NEAR(n->bounds.width, 50, 0.01);  // (316 - 16) / 6
    EXPECT_NEAR(b[2]->bounds.x - b[1]->bounds.right(), 100 + 8, 0.01);
}

TEST(CustomColorRow, UseDefaultOnlyWithTheFlag) {
    ViewHarness off(custom_color_row("Line Color", {1, 0, 0, 0.5f}, false, noop(), sidebar_toggle()), {320, 100});
    EXPECT_FALSE(off.exists("Use Default"));
    ViewHarness on(custom_color_row("Line Color", {1, 0, 0, 0.5f}, true, noop(), sidebar_toggle()), {320, 100});
    EXPECT_EQ(press(on, "Use Default"), std::vector<std::string_view>{"Sidebar"});
    EXPECT_EQ(press(on, "Custom..."), std::vector<std::string_view>{"Noop"});
    EXPECT_NEAR(on.rect("Use Default")->right() + 8, 320, 0.01);
    // The swatch is painted, yet a press on it belongs to the "Custom..." button around it.
    auto swatch = nodes_where(on.root(), [](const ui::Node& n) {
        return n.kind == ui::Kind::Container && n.container.background && n.container.background->r == 1.0f;
    });
    ASSERT_EQ(swatch.size(), 1u);
    const ui::Point c = swatch[0]->bounds.center();
    on.input_any(ui::PointerMoved{c});
    on.input_any(ui::PointerPressed{c});
    EXPECT_EQ(names(messages_of<Message>(on.input_any(ui::PointerReleased{c}))), std::vector<std::string_view>{"Noop"});
}

TEST(CheckboxRow, EmptyRightPartPresses) {
    ViewHarness h(checkbox_row("Speed", "km/h", false, noop()), {400, 100});
    const ui::Rect r = h.root().bounds;
    const ui::Point right{r.right() - 20, r.center().y};
    h.input_any(ui::PointerMoved{right});
    h.input_any(ui::PointerPressed{right});
    EXPECT_EQ(names(messages_of<Message>(h.input_any(ui::PointerReleased{right}))), std::vector<std::string_view>{"Noop"});
    expect_colour(*h.find("Speed")->text.color, bs::TEXT_MUTED);
    ViewHarness checked(checkbox_row("Speed", "km/h", true, noop()), {400, 100});
    expect_colour(*checked.find("Speed")->text.color, bs::TEXT);
    expect_colour(*checked.find("km/h")->text.color, *h.find("km/h")->text.color);
}

TEST(ShotName, EveryEditSendsTheWholeName) {
    ViewHarness h(shot_name_section("Name", "Shot", "Intro"), {300, 100});
    auto inputs = nodes_where(h.root(), [](const ui::Node& n) { return n.kind == ui::Kind::TextInput; });
    ASSERT_EQ(inputs.size(), 1u);
    auto sent = testing::type_into(h, *inputs[0], "s");
    ASSERT_FALSE(sent.empty());
    const auto* camera = get_if<Message::Camera>(&sent.back());
    ASSERT_NE(camera, nullptr);
    const auto* edit = get_if<CameraMessage::EditSelectedShot>(&camera->message);
    ASSERT_NE(edit, nullptr);
    const auto* rename = get_if<ShotEdit::Rename>(&edit->edit);
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->name, "Intros");
    EXPECT_EQ(inputs[0]->max_length, 256u);
}

TEST(Steppers, FixedWidthsAndDisabledEnds) {
    ViewHarness row(stepper_row("Decimals", "0", std::nullopt, noop()), {300, 100});
    EXPECT_EQ(row.root().bounds.height, 52);
    auto b = buttons_of(row.root());
    ASSERT_EQ(b.size(), 2u);
    EXPECT_NEAR(b[1]->bounds.x - b[0]->bounds.right(), 82 + 16, 0.01);  // value cell 82 plus two gaps
    EXPECT_EQ(b[0]->bounds.width, 18);
    EXPECT_FALSE(b[0]->on_press.has_value());
    expect_colour(*testing::style_of(*b[0], ui::Status::Disabled).background, bs::white(0.018f));
    EXPECT_TRUE(b[1]->on_press.has_value());

    auto on_input = [](const std::string&) { return Message{Message::Noop{}}; };
    ViewHarness numeric(numeric_input_stepper("Rotation", "0", "", "deg", on_input, noop(), noop(), noop()), {300, 100});
    auto nb = buttons_of(numeric.root());
    ASSERT_EQ(nb.size(), 2u);
    EXPECT_NEAR(nb[1]->bounds.right() - nb[0]->bounds.x, 133, 0.01);
    EXPECT_NEAR(nb[1]->bounds.right(), 300 - 12, 0.01);
}

TEST(Steppers, ThresholdParsing) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> value;
    } cases[] = {
        {"+250", 250},
        {" 40 ", 40},
        {"4294967295", 4294967295u},
        {"0", 0},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"-5", std::nullopt},
        {"12a", std::nullopt},
        {"4294967296", std::nullopt},
        {"++5", std::nullopt},
        {"1 2", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_threshold(c.text), c.value) << c.text;
    EXPECT_EQ(parse_positive_threshold("0"), std::nullopt);
    EXPECT_EQ(parse_positive_threshold(" +7"), 7u);

    const ElementId id = ElementId::new_v4();
    const Message zero = threshold_message(ThresholdField::FirePeak, id, "0");
    ASSERT_NE(style_row_if<StyleNumber::ChangeRetroPixelFirePeak>(zero), nullptr);
    EXPECT_EQ(style_row_if<StyleNumber::ChangeRetroPixelFirePeak>(zero)->value, std::nullopt);
    const Message wind = threshold_message(ThresholdField::WindPeak, id, "120");
    EXPECT_EQ(style_row_if<StyleNumber::ChangeThreeDDigitalWindPeak>(wind)->value, 120u);
    EXPECT_EQ(style_row_if<StyleNumber::ChangeThreeDDigitalWindPeak>(wind)->id, id);
}

TEST(InlineEditForm, FieldWidthsAndEnterEqualsSave) {
    auto on_text = [](const std::string& t) { return Message{StyleMessage::Text{StyleText::FTPInputChanged, t}}; };
    auto save = Message{StyleMessage::CommitFTPInput{}};
    ViewHarness with_unit(inline_edit_form("FTP", "250", "", "W", on_text, save, noop()), {320, 200});
    auto field = nodes_where(with_unit.root(), [](const ui::Node& n) { return n.kind == ui::Kind::TextInput; });
    ASSERT_EQ(field.size(), 1u);
    EXPECT_NEAR(field[0]->bounds.width, 104, 0.01);
    EXPECT_EQ(with_unit.rect("W")->width, 28);
    EXPECT_EQ(field[0]->max_length, 64u);

    const auto typed = testing::type_into(with_unit, *field[0], "2");
    ASSERT_FALSE(typed.empty());
    EXPECT_EQ(style_row_if<StyleText::FTPInputChanged>(typed.back())->text, "2");
    const auto entered = names(messages_of<Message>(with_unit.input_any(ui::KeyPressed{ui::keys::Return})));
    EXPECT_EQ(entered, press(with_unit, "Save"));
    EXPECT_EQ(entered, std::vector<std::string_view>{"CommitFTPInput"});
    EXPECT_EQ(press(with_unit, "Cancel"), std::vector<std::string_view>{"Noop"});

    ViewHarness bare(inline_edit_form("Goal time", "e.g. 3:29:47", "", "", on_text, save, noop()), {320, 200});
    auto bare_field = nodes_where(bare.root(), [](const ui::Node& n) { return n.kind == ui::Kind::TextInput; });
    EXPECT_NEAR(bare_field[0]->bounds.width, 136, 0.01);
}

// The form at the widths it is shown in: the inspector's card (about 170 wide) and wider panels.
// The field, Save and Cancel stay whole, apart and inside the card, the buttons at its right edge;
// where the field and the buttons do not fit on one line the buttons go under the field. At the
// inspector's width Save and Cancel overlapped each other past the card's edge.
TEST(InlineEditForm, FieldAndButtonsStayApartAndInsideAtEveryWidth) {
    auto on_text = [](const std::string& t) { return Message{StyleMessage::Text{StyleText::FTPInputChanged, t}}; };
    for (const float width : {170.0f, 240.0f, 320.0f}) {
        SCOPED_TRACE(width);
        ViewHarness h(inline_edit_form("Max HR", "185", "178", "bpm", on_text, noop(), noop()), {width, 300});
        const auto field = nodes_where(h.root(), [](const ui::Node& n) { return n.kind == ui::Kind::TextInput; });
        ASSERT_EQ(field.size(), 1u);
        const ui::Rect f = field[0]->bounds;
        const auto unit = h.rect("bpm");
        const auto save = h.rect("Save");
        const auto cancel = h.rect("Cancel");
        ASSERT_TRUE(unit && save && cancel);
        const std::pair<const char*, ui::Rect> parts[] = {{"field", f}, {"unit", *unit}, {"Save", *save}, {"Cancel", *cancel}};
        for (const auto& [name, r] : parts) {
            EXPECT_GE(r.x, 12.0f - 0.01f) << name;
            EXPECT_LE(r.x + r.width, width - 12 + 0.01f) << name << " runs past the card";
        }
        for (std::size_t i = 0; i < std::size(parts); ++i)
            for (std::size_t j = i + 1; j < std::size(parts); ++j) {
                const ui::Rect a = parts[i].second, b = parts[j].second;
                const bool apart = a.x + a.width <= b.x + 0.01f || b.x + b.width <= a.x + 0.01f ||
                                   a.y + a.height <= b.y + 0.01f || b.y + b.height <= a.y + 0.01f;
                EXPECT_TRUE(apart) << parts[i].first << " and " << parts[j].first << " overlap";
            }
        // Cancel's text, inside its button's padding of 6, ends at the card's right edge.
        EXPECT_NEAR(cancel->x + cancel->width, width - 12 - 6, 0.01) << "the buttons leave the card's right edge";
        EXPECT_TRUE(h.click_any("Save").size() == 1 && !h.last_refusal()) << h.last_refusal().value_or("");
    }
}

}  // namespace
}  // namespace corvanta::app::views

namespace corvanta::app::views {
namespace {

// The stepper's field is right-aligned: a click just left of the digits puts the cursor before them.
TEST(Steppers, RightAlignedFieldPlacesTheCursorByTheShownText) {
    auto on_input = [](const std::string& t) { return Message{StyleMessage::Text{StyleText::FTPInputChanged, t}}; };
    ViewHarness h(numeric_input_stepper("Rotation", "0", "90", "deg", on_input, noop(), noop(), noop()), {300, 100});
    auto field = nodes_where(h.root(), [](const ui::Node& n) { return n.kind == ui::Kind::TextInput; });
    ASSERT_EQ(field.size(), 1u);
    const ui::Point p{field[0]->bounds.x + 31, field[0]->bounds.center().y};  // "90" spans 30..42
    h.input_any(ui::PointerMoved{p});
    h.input_any(ui::PointerPressed{p});
    h.input_any(ui::PointerReleased{p});
    const auto sent = messages_of<Message>(h.input_any(ui::TextEntered{"5"}));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(style_row_if<StyleText::FTPInputChanged>(sent[0])->text, "590");
}

}  // namespace
}  // namespace corvanta::app::views
