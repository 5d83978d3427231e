/*
 * Installs a recording sink, routes SDL's log into the program's own and checks the target, the
 * formatted text and the level filter.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/log.h"
#include "ui/window.h"

namespace corvanta::ui {
namespace {

// Lets through what a default filter does: info and above.
class InfoSink : public log::Sink {
public:
    bool enabled(log::Level level, std::string_view) const override { return level >= log::Level::Info; }
    void write(const log::Record& r) override {
        std::lock_guard lock(mutex);
        lines.push_back(std::string(r.target) + "|" + std::string(r.message));
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST(SdlLog, GoesToTheSdlTargetAtTheFilteredLevels) {
    auto sink = std::make_shared<InfoSink>();
    // The sink is global to the process, so one left from earlier is removed before this one is
    // installed.
    log::uninstall_sink();
    ASSERT_TRUE(log::install_sink(sink));
    route_sdl_log();
    SDL_LogInfo(SDL_LOG_CATEGORY_VIDEO, "video %d", 1);
    SDL_LogDebug(SDL_LOG_CATEGORY_VIDEO, "below the filter");
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "broken");
    log::uninstall_sink();
    // The debug line is missing because enabled refuses it. The lines are read without the mutex,
    // after the sink has been uninstalled.
    EXPECT_EQ(sink->lines, (std::vector<std::string>{"sdl|video 1", "sdl|broken"}));
}

}  // namespace
}  // namespace corvanta::ui
