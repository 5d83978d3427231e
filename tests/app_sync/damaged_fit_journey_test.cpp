// A damaged FIT file picked in File > Import Telemetry imports what it could and says, once, what
// was left out: the window shows the reader's warning as the import's notice.
#include <fstream>
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app_editor/menu_driving.h"
#include "telemetry/importers/fit_encoder.h"
#include "telemetry/importers/fit_profile.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
namespace bt = telemetry::fit::base_type;

// Builds FIT files in memory, damages some of them, and imports each through the menu to compare
// the point count and the notice. records() encodes a list of second offsets from this base time,
// and minute() supplies the 60 good ones that every case starts from. Each case runs in its own
// application, so a notice cannot carry over from the previous file.
constexpr std::uint32_t kT0 = 1'000'000'000;  // seconds since the FIT epoch

// Records `seconds` after kT0 with a position and a speed.
std::string records(const std::vector<std::int64_t>& seconds) {
    test::FitEncoder e;
    e.define(0, telemetry::fit::mesg_num::kRecord,
             {{253, 4, bt::kUInt32}, {0, 4, bt::kSInt32}, {1, 4, bt::kSInt32}, {73, 4, bt::kUInt32}});
    std::int32_t step = 0;
    // Offsets are signed 64-bit so that a time before kT0 can be written: -100 is stored as
    // 999,999,900. Latitude starts at 45 degrees and moves 1000 semicircles per record, so
    // successive positions differ.
    for (const std::int64_t t : seconds)
        e.data(0, {static_cast<std::uint32_t>(kT0 + t), 536870912 + 1000 * step++, 268435456, 8000u});
    return e.finish();
}

std::vector<std::int64_t> minute() {
    std::vector<std::int64_t> s;
    for (int i = 0; i < 60; ++i) s.push_back(i);
    return s;
}

fs::path write_file(const std::string& name, const std::string& bytes) {
    const fs::path p = test_home() / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

bool toast_shows(Driver& d, std::string_view text) {
    // The window needs a little running time to draw a new notice before its text can be found.
    d.advance(100ms, 10ms);
    return d.find(text) != nullptr;
}

class DamagedFitJourney : public ::testing::Test {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_F(DamagedFitJourney, TheReadersWarningIsTheImportsNotice) {
    const std::string whole = records(minute());
    std::string bad_crc = whole;
    // The file ends with its two-byte CRC, so flipping a bit in the last byte breaks the checksum
    // and leaves all 60 records intact.
    bad_crc.back() ^= 0x01;
    auto late = minute();
    // Two records with stray times follow the good minute, one 100 s before its start and one a
    // second more than two days after it. Both must be dropped, leaving 60 points.
    late.push_back(-100);
    late.push_back(2 * 86400 + 1);
    std::string garbage_end = records(late);
    garbage_end.back() ^= 0x01;
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t points;
        std::string notice;  // empty: the file was read whole, no warning
    };
    // The cut case follows from the sizes: the definition takes 18 bytes and each record 17, so 18
    // + 60 * 17 = 1038. Cutting 5 bytes removes the 2 of the CRC and 3 of the last record, so 1035
    // remain and 59 records are complete. With two faults in one file, both texts share one
    // notice, joined by a semicolon.
    const Case cases[] = {
        {"crc.fit", bad_crc, 60, "Telemetry imported with a warning: file CRC mismatch"},
        {"cut.fit", whole.substr(0, whole.size() - 5), 59,
         "Telemetry imported with a warning: file is truncated: the header announces 1038 data bytes but 1035 remain"},
        {"garbage_end.fit", garbage_end, 60,
         "Telemetry imported with a warning: file CRC mismatch; 2 records with implausible times dropped"},
        {"whole.fit", whole, 60, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zenity.answer_telemetry(write_file(c.name, c.bytes));
        JourneyDriver d(menu_application(opener, [](AppState&) {}), {1400, 900});
        ASSERT_TRUE(d.click("Import Telemetry"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor; }));
        ASSERT_EQ(d.state().document.track_manager.entries.size(), 1u);
        EXPECT_EQ(d.state().document.track_manager.entries[0].track.points.size(), c.points);
        if (c.notice.empty()) {
            // Another kind of notice is allowed after a whole file; only a warning would be wrong.
            EXPECT_FALSE(d.state().editor.status_notice && d.state().editor.status_notice->kind == NoticeKind::Warning);
            continue;
        }
        EXPECT_TRUE(toast_shows(d, c.notice))
            << (d.state().editor.status_notice ? d.state().editor.status_notice->text : "no notice");
        EXPECT_EQ(d.state().editor.status_notice->kind, NoticeKind::Warning);
        // Once per import: dismissed, it does not come back while the editor runs on.
        ASSERT_TRUE(d.click("toast.close"));
        // The condition is never true, so this simply runs the editor for the full 300 ms, and its
        // result is not needed.
        run_until(
            d, [](const AppState&) { return false; }, 300ms);
        EXPECT_FALSE(toast_shows(d, c.notice));
    }
}

}  // namespace
}  // namespace corvanta::app
