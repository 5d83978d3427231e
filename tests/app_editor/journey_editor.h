#pragma once
// The editor as the program boots it, for the journeys: a returning user's preferences on disk
// (terms accepted, tours seen, this version seen), the state built from them as at a real start,
// and the boot's own first message, which installs the menu bar. Only the preview players are
// scripted.
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

#include "app/state/defaults.h"
#include "app/update.h"
#include "common/app_state_access.h"
#include "common/editor_window.h"
#include "common/run_until.h"
#include "common/stand_in_zenity.h"
#include "editor_fixtures.h"
#include "menu/native_menu.h"
#include "preferences/preferences_file.h"
#include "ui/testing/harness.h"

namespace corvanta::app::editor_testing {

using corvanta::testing::run_until;
using Driver = ui::testing::AppDriver<AppState, Message>;

// A stand-in zenity in this process's home.
class FakeZenity : public corvanta::testing::StandInZenity {
public:
    FakeZenity() : StandInZenity(test_home() / "fake_zenity") {}
};

struct JourneyStart {
    bool crashed = false;  // the crash flag of this start
    // Further choices of the returning user, written with the rest.
    std::function<void(preferences::AppPreferences&)> preferences{};
    // The editor's state before the first message, where a journey starts from one a user made.
    std::function<void(AppState&)> seed{};
};

// Writes the returning user's preferences over what is on disk (the recent list stays).
inline void write_returning_user_preferences(const JourneyStart& start) {
    auto loaded = preferences::load_preferences();
    preferences::AppPreferences p = loaded ? std::move(*loaded) : preferences::AppPreferences{};
    p.legal.accepted = true;
    p.legal.accepted_version = std::string(preferences::kLegalVersion);
    p.ui.welcome_tour_completed = true;
    p.ui.editor_tour_completed = true;
    p.ui.sync_tour_completed = true;
    p.last_seen_version = std::string(kAppVersion);
    if (start.preferences) start.preferences(p);
    auto saved = preferences::save_preferences(p);
    EXPECT_TRUE(saved) << saved.error().display();
}

inline ui::Application<AppState, Message> journey_editor(std::shared_ptr<ScriptedOpener> opener, JourneyStart start = {}) {
    auto app = corvanta::testing::editor_application();
    app.boot = [opener, start] {
        write_returning_user_preferences(start);
        // As the program's start, without the saved Strava sign-in (no secret store here).
        auto prefs = preferences::load_preferences();
        EXPECT_TRUE(prefs);
        AppState s =
            state::defaults::build_initial_state_from(prefs ? std::move(*prefs) : preferences::AppPreferences{}, start.crashed);
        AppState scripted = editor_state(opener);
        ::corvanta::testing::player_opener(s) = std::move(::corvanta::testing::player_opener(scripted));
        if (start.seed) start.seed(s);
        return std::pair{std::move(s), Task::done(Message::Noop{})};
    };
    return app;
}

// The driven window after its first frame: the boot's message has run and installed the menu bar,
// which is window state of the process: the next journey starts without it.
class JourneyDriver : public Driver {
public:
    JourneyDriver(ui::Application<AppState, Message> app, ui::Size window = {1400, 900})
        : Driver(without_a_menu_bar_yet(std::move(app)), window) {}
    ~JourneyDriver() { menu::reset_menu_slots_for_test(); }
    JourneyDriver(const JourneyDriver&) = delete;
    JourneyDriver& operator=(const JourneyDriver&) = delete;

private:
    // The slots are emptied before the first frame, whose boot message installs this editor's bar.
    static ui::Application<AppState, Message> without_a_menu_bar_yet(ui::Application<AppState, Message> app) {
        menu::reset_menu_slots_for_test();
        return app;
    }
};

// A journey whose opened projects' clips play in scripted players of a minute, with the file
// dialogs answered by the stand-in zenity.
class ScriptedPlayersJourney : public ::testing::Test {
protected:
    void SetUp() override {
        opener->duration = 60;
        script_project_players(opener);
    }
    void TearDown() override { restore_project_players(); }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

}  // namespace corvanta::app::editor_testing
