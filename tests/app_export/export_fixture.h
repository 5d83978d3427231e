/*
 * Builds what the export tests run against: an application state whose config, state and data
 * folders lie in a temporary directory, and recording substitutes for the analytics client and the
 * export service. base_state() goes through test_home(), which sets the environment on its first
 * call, so the folders are redirected before a state is built. A service spawned by FakeService
 * runs a job function that copies each job into a vector shared with the test. The test reads that
 * vector while the service may still be adding to it, so both sides take the same mutex.
 */
#pragma once
// Shared pieces of the export tests: a settled state in private folders, clips, a recording
// analytics client and a dialog environment on a fixed date.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/export_state/analytics_client.h"
#include "app/handlers/export_dialog.h"
#include "app/handlers/refresh.h"
#include "app/state/defaults.h"
#include "common/app_state_access.h"
#include "common/process_temp_dir.h"
#include "core/json/value.h"

namespace corvanta::app::testing {

namespace fs = std::filesystem;

inline fs::path test_home() {
    static const fs::path home = [] {
        // Static, so the owner lives until the process ends and not just until the lambda returns;
        // `home` keeps a mere copy of its path.
        static const corvanta::testing::ProcessTempDir owned("cv_export_test_");
        const auto& dir = owned.path();
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        return dir;
    }();
    return home;
}

// A fresh folder for one test.
inline fs::path scratch(const std::string& name) {
    fs::path dir = test_home() / name;
    // Tests that pass the same name share one folder, so what an earlier one left goes first.
    // remove_all accepts a path that does not exist.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline AppState base_state() {
    test_home();
    return state::defaults::build_initial_state_from({}, false);
}

inline timeline::Clip clip_at(double start, double duration, fs::path path = "/nonexistent/clip.mp4") {
    timeline::Clip c;
    // Start 12 and duration 5 give 12005. Clips with equal start and duration get equal ids, and
    // so do pairs such as 0 and 1005 or 1 and 5.
    c.id = static_cast<ClipId>(start * 1000 + duration);
    c.path = std::move(path);
    c.timeline_start = start;
    c.duration = duration;
    c.fps = 30;
    c.resolution = {1920, 1080};
    return c;
}

inline void set_timeline(AppState& s, double duration, double in = 0, std::optional<double> out = std::nullopt) {
    ::corvanta::testing::set_timeline_duration(s, duration);
    handlers::set_in_out(s, in, out.value_or(duration));
}

inline handlers::export_::dialog::DialogEnvironment fixed_env(std::optional<fs::path> folder) {
    return {"20250131", std::move(folder)};
}

class RecordingAnalytics : public AnalyticsClient {
public:
    struct Tracked {
        std::string name;
        json::Value props;
    };
    std::vector<Tracked> events;
    std::optional<std::string> adapter, backend;

    void track(std::string_view event, json::Value properties) override {
        events.push_back({std::string(event), std::move(properties)});
    }
    void set_gpu_info(std::string a, std::string b) override {
        adapter = std::move(a);
        backend = std::move(b);
    }
    std::optional<std::string> gpu_adapter_name() const override { return adapter; }
    std::optional<std::string> gpu_backend_name() const override { return backend; }

    // Searches from the newest event back and gives null if none has the name. The pointer leads
    // into `events`, so a later track() may invalidate it.
    const json::Value* last(std::string_view name) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->name == name) return &it->props;
        return nullptr;
    }
};

inline std::vector<std::string> keys_of(const json::Value& v) {
    std::vector<std::string> out;
    for (const auto& m : v.as_object()) out.push_back(m.key);
    return out;
}

}  // namespace corvanta::app::testing

#include <mutex>

#include "export/service/export_service.h"

namespace corvanta::app::testing {

class NoPower : public export_::service::power_guard::PowerPlatform {
public:
    Result<int> inhibit_sleep() override { return 1; }
    Status release_inhibitor(int) override { return {}; }
};

// A service whose jobs are recorded and answered by `body` (default: finishes at once).
struct FakeService {
    // Shared ownership lets the job function keep the mutex and the list alive even if it outlives
    // this struct.
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<export_::ExportJob>> jobs = std::make_shared<std::vector<export_::ExportJob>>();

    ExportServiceHandle spawn(export_::service::JobRunner body = {}) const {
        export_::service::ServiceOptions o;
        o.power = std::make_shared<NoPower>();
        o.runner = [mutex = mutex, jobs = jobs, body](export_::ExportJob& job, const export_::service::EventSender& ev,
                                                      const export_::service::SharedFlag& cancel,
                                                      const export_::service::SharedFlag& pause) -> export_::ExportResult {
            {
                std::lock_guard lock(*mutex);
                // Recorded before `body` runs and with the lock released again after it, so a test
                // can see a job that is still being worked on.
                jobs->push_back(job);
            }
            if (body) return body(job, ev, cancel, pause);
            return {};
        };
        auto s = export_::service::ExportService::spawn(std::move(o));
        // release() passes ownership to the handle; a failed spawn gives a handle around null.
        return ExportServiceHandle(s ? s->release() : nullptr);
    }
    std::size_t count() const {
        std::lock_guard lock(*mutex);
        return jobs->size();
    }
    export_::ExportJob job(std::size_t i) const {
        std::lock_guard lock(*mutex);
        return jobs->at(i);
    }
    // Waits (real time) until `n` jobs were received.
    bool wait_for(std::size_t n) const {
        // Gives up after 400 naps of 5 ms, about two seconds. The count is read once more below,
        // so a job arriving during the last nap still counts.
        for (int i = 0; i < 400 && count() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return count() >= n;
    }
};

}  // namespace corvanta::app::testing
