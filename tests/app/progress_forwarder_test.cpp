/*
 * Feeds percentages through a real progress channel, lets the forwarder pass them on, and reads
 * back what reached the status channel. Closing the progress channel is what lets the forwarder
 * return, so every test closes it before joining the thread or calling the function directly; a
 * join without that close would wait forever.
 */
#include "app/updater/progress_forwarder.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace corvanta::app::updater {
namespace {

using namespace std::chrono_literals;

std::vector<int> drain(EventChannel& status) {
    std::vector<int> out;
    while (auto s = status.try_recv()) {
        const auto* progress = std::get_if<event::DownloadProgress>(&*s);
        EXPECT_TRUE(progress);
        if (progress) out.push_back(progress->percent);
    }
    return out;
}

TEST(ProgressForwarder, ForwardsClampedPercentagesUntilTheDownloadEnds) {
    auto progress = std::make_shared<ProgressChannel>();
    auto status = std::make_shared<EventChannel>();
    std::thread forwarder(forward_download_progress, progress, status);
    for (std::int32_t v : {0, 37, 100, 250, -5}) progress->send(v);
    progress->close();  // the download returned
    forwarder.join();
    // 250 comes out as 100 and -5 as 0, in sending order. The join comes first because drain stops
    // at the first empty receive and could otherwise miss late values.
    EXPECT_EQ(drain(*status), (std::vector<int>{0, 37, 100, 100, 0}));
}

TEST(ProgressForwarder, ADownloadWithoutProgressEndsItAtOnce) {
    auto progress = std::make_shared<ProgressChannel>();
    auto status = std::make_shared<EventChannel>();
    progress->close();
    // Runs on the test's own thread, so a forwarder that failed to see the closed channel would
    // hang here.
    forward_download_progress(progress, status);
    EXPECT_TRUE(drain(*status).empty());
}

TEST(ProgressForwarder, AClosedStatusSideDoesNotStopIt) {
    auto progress = std::make_shared<ProgressChannel>();
    auto status = std::make_shared<EventChannel>();
    std::thread forwarder(forward_download_progress, progress, status);
    progress->send(10);
    status->close();  // the UI went away
    progress->send(20);
    progress->send(30);
    EXPECT_TRUE(progress->send(40)) << "the download keeps reporting";
    progress->close();
    forwarder.join();  // ends when the download does, not earlier or never
    EXPECT_TRUE(progress->is_closed());
}

}  // namespace
}  // namespace corvanta::app::updater
