// Shows the update dialog while checking, with an update available or downloading (a scripted
// update manager stands in for the one this platform lacks), What's New after an update, or the
// toast after the crash notice's copy button.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/state/app_shell_state.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "app/updater/update_manager.h"
#include "common/editor_window.h"
#include "compositor/lottie/canvas_player.h"
#include "compositor/renders/canvas_registration.h"
#include "ui/window.h"

using namespace corvanta;
using namespace std::chrono_literals;

namespace {

struct ScriptedManager final : app::updater::UpdateManager {
    bool hold_check = false;
    Result<std::optional<app::updater::ReleaseDescriptor>> check_for_updates() override {
        if (hold_check) std::this_thread::sleep_for(30s);
        return std::optional(app::updater::ReleaseDescriptor{"1.8.0", "Faster exports", "scripted"});
    }
    Status download(const app::updater::ReleaseDescriptor&, std::shared_ptr<app::updater::ProgressChannel> p) override {
        p->send(0);
        std::this_thread::sleep_for(30s);
        return ok();
    }
    Status apply_and_restart(const app::updater::ReleaseDescriptor&) override { return fail("not here"); }
};

app::Message updater(app::UpdaterMessage m) { return app::Message{app::Message::Updater{std::move(m)}}; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: notices_view_driver checking|available|downloading|whatsnew|copied\n");
        return 2;
    }
    const std::string view = argv[1];
    compositor::renders::register_readout_renders();
    compositor::lottie::register_lottie_player();
    auto application = testing::editor_application();
    application.boot = [view] {
        // "copied": the crash notice of an unclean end, then its copy button.
        auto state = app::state::defaults::build_initial_state(view == "copied");
        state.shell.show_legal_dialog = false;
        state.editor.tour_manager.mark_completed("welcome");
        state.preferences.legal.accepted = true;
        state.preferences.legal.accepted_version = "1.0";
        state.preferences.last_seen_version = view == "whatsnew" ? "1.7.11" : "1.7.12";
        auto manager = std::make_shared<ScriptedManager>();
        manager->hold_check = view == "checking";
        state.shell.updater_events = std::make_shared<app::updater::EventChannel>();
        state.shell.updater = std::make_unique<app::updater::Updater>(state.shell.updater_events, manager);
        // The first message installs the menu bar and decides about What's New.
        std::vector<app::Task> steps{app::Task::done(app::Message::Noop{})};
        if (view == "copied")
            steps.push_back(
                app::Task::after(1500ms, app::Message{app::Message::Project{app::ProjectMessage::CopyDiagnosticInfo{}}}));
        else if (view != "whatsnew")
            steps.push_back(app::Task::after(300ms, updater(app::UpdaterMessage::CheckForUpdates{})));
        if (view == "downloading") steps.push_back(app::Task::after(900ms, updater(app::UpdaterMessage::DownloadUpdate{})));
        return std::pair{std::move(state), app::Task::batch(std::move(steps))};
    };
    const auto settings = testing::editor_window_settings("Corvanta");
    const Status result = ui::run(std::move(application), settings);
    std::_Exit(result ? 0 : 1);  // scripted workers may still sleep
}
