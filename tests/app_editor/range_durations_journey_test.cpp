// One In/Out range reads one duration: the header's one-decimal length, the timeline's "Export:"
// pill and the export dialog's "Duration:" agree, including lengths that the sum of clip pieces
// leaves a hair under a whole second; the dialog's "Start:" and "End:" round to the second as its
// duration does.
#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

#include "compositor/drawing/recording_frame.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "ui/timeline/program.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
namespace cd = compositor::drawing;

class RangeDurationsJourney : public ::testing::Test {
protected:
    void SetUp() override {
        menu::reset_menu_slots_for_test();
        opener->duration = 60;
    }
    void TearDown() override { menu::reset_menu_slots_for_test(); }
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

void seek_by_timecode(Driver& d, const std::string& text) {
    ASSERT_TRUE(d.click("header.playhead"));
    ASSERT_TRUE(d.click("header.timecode_input"));
    // The field opens holding the playhead's time: clear it first.
    d.key(ui::keys::End);
    for (int i = 0; i < 16; ++i) d.key(ui::keys::Backspace);
    d.type(text);
    d.key(ui::keys::Return);
}

// The "Export: ..." text the timeline draws now, empty when it draws none.
std::string export_pill(const AppState& s) {
    cd::RecordingFrame f({1400, 300});
    s.editor.timeline_canvas.draw(f, {1400, 300}, ui::timeline::TimelineInteraction{});
    for (const auto& op : f.ops_of<cd::TextOp>())
        if (op.run.content.rfind("Export: ", 0) == 0) return op.run.content.substr(8);
    return {};
}

std::string shown_under(Driver& d, std::string_view id) {
    ui::Node* n = d.find(id);
    std::string all;
    if (!n) return all;
    ui::visit(*n, [&](ui::Node& c) {
        if (!c.text.content.empty()) all += c.text.content + " ";
        return true;
    });
    return all;
}

TEST_F(RangeDurationsJourney, TheHeaderThePillAndTheDialogReadOneDuration) {
    // The dialog's Start and End round as its Duration does.
    struct Case {
        const char *in, *out;
        const char *header, *whole, *start, *end;
    } cases[] = {
        {"1.1", "31.1", "(30.0s)", "0:30", "0:01", "0:31"},  // 31.1 - 1.1 is 29.999999999999996
        {"2", "11.97", "(10.0s)", "0:10", "0:02", "0:12"},   // the header's reading rounds up
        {"2.2", "24.2", "(22.0s)", "0:22", "0:02", "0:24"},  // 21.999999999999996
        {"3", "12.44", "(9.4s)", "0:09", "0:03", "0:12"},
        {"0.05", "59.95", "(59.9s)", "1:00", "0:00", "1:00"},  // not 0:00 to 0:59 beside 1:00
    };
    for (const auto& c : cases) {
        JourneyDriver d(menu_application(opener, [](AppState&) {}), {1400, 900});
        open_clip_and_ride(d, zenity, make_clip("range_durations.mp4", 2), make_gpx("range_durations.gpx", 90));
        seek_by_timecode(d, c.in);
        ASSERT_NEAR(d.state().playhead_time, std::stod(c.in), 1e-9);
        press(d, 'i');
        ASSERT_NEAR(d.state().document.in_point, std::stod(c.in), 1e-9);
        seek_by_timecode(d, c.out);
        ASSERT_NEAR(d.state().playhead_time, std::stod(c.out), 1e-9);
        press(d, 'o');
        ASSERT_NEAR(d.state().document.out_point, std::stod(c.out), 1e-9);
        d.advance(std::chrono::milliseconds(100), std::chrono::milliseconds(10));

        EXPECT_NE(shown_under(d, "header.range").find(c.header), std::string::npos)
            << c.in << "-" << c.out << ": the header reads " << shown_under(d, "header.range");
        EXPECT_EQ(export_pill(d.state()), c.whole) << c.in << "-" << c.out;

        ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
        ASSERT_TRUE(d.click("Selected range"));
        ASSERT_TRUE(d.find("Duration:")) << "the dialog shows its duration";
        // Each readout's row: its name, a filler and the value.
        const auto texts = shown_under(d, "export_dialog_card");
        const auto value = [&](std::string_view name) {
            const auto at = texts.find(name);
            if (at == std::string::npos) return std::string();
            const std::string rest = texts.substr(at + name.size());
            return rest.substr(0, rest.find(' '));
        };
        EXPECT_EQ(value("Start: "), c.start) << c.in << "-" << c.out << ": " << texts;
        EXPECT_EQ(value("End: "), c.end) << c.in << "-" << c.out << ": " << texts;
        EXPECT_EQ(value("Duration: "), c.whole) << c.in << "-" << c.out << ": " << texts;
    }
}

}  // namespace
}  // namespace corvanta::app
