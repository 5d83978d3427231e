// A first run: the terms accepted, the welcome tour walks through the start page; once finished or
// skipped it stays away at the next start, which reads the preferences the first run wrote.
#include <gtest/gtest.h>

#include "journey_editor.h"
#include "preferences/preferences_file.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// A fresh installation: no terms accepted, no tour seen.
JourneyStart fresh_install() {
    JourneyStart start;
    start.preferences = [](preferences::AppPreferences& p) {
        p.legal = {};
        p.ui.welcome_tour_completed = p.ui.editor_tour_completed = p.ui.sync_tour_completed = false;
    };
    return start;
}

// The next start of the program: what the last run left on disk, as it is.
JourneyStart next_start() {
    JourneyStart start;
    start.preferences = [](preferences::AppPreferences& p) {
        auto disk = preferences::load_preferences();
        ASSERT_TRUE(disk);
        p.legal = disk->legal;
        p.ui = disk->ui;
    };
    return start;
}

TEST(FirstRunTour, TheWelcomeTourFollowsTheTermsAndStaysAwayOnceEnded) {
    for (const char* ending : {"Finish", "Skip tour"}) {
        SCOPED_TRACE(ending);
        {
            JourneyDriver d(journey_editor(std::make_shared<ScriptedOpener>(), fresh_install()));
            ASSERT_TRUE(d.find("I Accept")) << "the terms come first";
            EXPECT_FALSE(d.find("Skip tour")) << "no tour under the terms";
            ASSERT_TRUE(d.click("I Accept"));
            ASSERT_TRUE(d.find("Welcome to Corvanta")) << "the welcome tour after the terms";
            if (std::string_view(ending) == "Finish") {
                for (int i = 0; i < 8 && !d.find("Finish"); ++i) ASSERT_TRUE(d.click("Next"));
            }
            ASSERT_TRUE(d.click(ending));
            EXPECT_FALSE(d.find("Skip tour"));
        }
        JourneyDriver again(journey_editor(std::make_shared<ScriptedOpener>(), next_start()));
        ASSERT_TRUE(again.find("Open Video")) << "not the welcome screen";
        EXPECT_FALSE(again.find("I Accept"));
        EXPECT_FALSE(again.find("Welcome to Corvanta")) << "the tour came back";
        EXPECT_FALSE(again.find("Skip tour"));
    }
}

}  // namespace
}  // namespace corvanta::app
