// Opens the export dialog for one clip on a 60 s timeline and, with "start", exports it.
//   export_demo CLIP OUTPUT_FOLDER [start]
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "app/handlers/export_dialog.h"
#include "app/handlers/refresh.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "compositor/layout/overlay_layout.h"
#include "ui/window.h"

namespace app = corvanta::app;
namespace ui = corvanta::ui;

int main(int argc, char** argv) {
    // A missing argument returns 2, which keeps a usage error apart from the 1 returned when the
    // window fails to run.
    if (argc < 3) return 2;
    const std::filesystem::path clip = argv[1], folder = argv[2];
    const bool start = argc > 3 && std::string(argv[3]) == "start";
    // The demo's remembered settings stay out of the user's preferences.
    ::setenv("XDG_CONFIG_HOME", (folder / ".config").c_str(), 1);

    ui::Application<app::AppState, app::Message> application;
    // The closure copies the paths and the start flag, then hands back the first state together
    // with the first task to run.
    application.boot = [=] {
        app::AppState s = app::state::defaults::build_initial_state_from({}, false);
        corvanta::timeline::Clip c;
        c.id = 1;
        c.path = clip;
        c.filename = clip.filename().string();
        // The clip's figures are typed in, not read from the file. The 60 here has to agree with
        // the canvas duration and the out point set below, or the range would not cover the whole
        // clip.
        c.duration = 60;
        c.fps = 30;
        c.resolution = {1280, 720};
        s.document.timeline.clips.push_back(c);
        s.document.overlay.layout = corvanta::compositor::layout::overlay_layout::cycling_default_layout();
        corvanta::telemetry::TelemetryPoint sample;
        sample.speed_mps = 9.7;
        sample.heart_rate_bpm = 148;
        sample.power_w = 231;
        sample.cadence_rpm = 88;
        sample.elevation_m = 312;
        sample.latitude = 45.0;
        sample.longitude = 8.0;
        s.overlay_canvas.set_current_sample(sample);
        s.editor.timeline_canvas.video_duration = 60;
        app::handlers::set_in_out(s, 0, 60);
        // Remembered settings and folder go in before the dialog opens, because opening is what
        // copies them into the dialog.
        corvanta::preferences::LastExportSettings last;
        last.quality = corvanta::project::ExportQuality::Low720p;
        last.quality_level = corvanta::project::ExportQualityLevel::Smallest;
        s.preferences.export_.last_settings = last;
        s.preferences.export_.output_dir = folder;
        app::handlers::export_::dialog::open_export_dialog(s, {"20250131", folder});
        // The dialog exists only after the call above; this replaces the dated name it proposed.
        s.export_session.dialog->set_file_name("ride");
        // With "start", the export is requested as a message, so it begins through update_dispatch
        // once the state is in place, not inside boot.
        auto task = start ? app::Task::done(app::Message::Export{app::ExportMessage::StartExport{}}) : app::Task::none();
        return std::pair{std::move(s), std::move(task)};
    };
    application.update = app::update_dispatch;
    application.view = app::views::view_root;
    application.subscription = app::subscriptions::build_subscriptions;
    application.theme = app::app_theme;
    ui::AppSettings settings;
    settings.title = "Export demo";
    settings.window_size = {1400, 900};
    return ui::run(std::move(application), settings) ? 0 : 1;
}
