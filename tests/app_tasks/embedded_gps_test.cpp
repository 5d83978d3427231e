/*
 * Drives embedded GPS extraction with fakes and checks both the messages delivered and the log
 * events written. Jobs share one SerialQueue, and the main test blocks the first extraction while
 * it sends ticks through the UI driver, then releases it and waits for the results. Whether an
 * extractor returns an error, throws or panics, its clip still gets one message, with an empty
 * result. The probe task at the end is held to a similar rule, with a fallback form in place of
 * the empty result.
 */
#include "app/tasks/embedded_gps.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <variant>

#include "common/log_capture.h"
#include "core/panic.h"
#include "task_runner.h"
#include "ui/element.h"
#include "ui/testing/harness.h"

namespace corvanta::app::tasks {
namespace {

using namespace std::chrono_literals;

struct Found {
    std::string source;
    int points = 0;
};
struct Import {};
struct Tick {};
struct Decoded {
    fs::path path;
    std::optional<Found> result;
    std::uint64_t clip = 0;
};
using Msg = std::variant<Import, Tick, Decoded>;

struct State {
    int ticks = 0;
    std::vector<Decoded> decoded;
};

// A reader that never has anything: every extraction fails.
EmbeddedGpsExtractor<Found> unavailable_extractor() {
    // The failure comes back as an error Result and not as an exception, which covers a path that
    // FakeExtractor doesn't take.
    return {[](const fs::path&) -> Result<std::optional<Found>> { return fail("not available"); },
            [](const Found&) { return std::string("None"); }};
}

// Three clips: the first found, the second throws, the third panics.
struct FakeExtractor {
    // A call that finds the count above zero on entry sets overlapped, and nothing clears it
    // again, so one overlap at any moment is remembered. The members are atomic because the
    // extractor runs while the test thread is busy elsewhere and sets release.
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> release{false};

    // Both the blocking loop and the counters work through the captured this, so the fake must
    // outlive every job built from the seam.
    EmbeddedGpsExtractor<Found> seam() {
        return {[this](const fs::path& p) -> Result<std::optional<Found>> {
                    if (running.fetch_add(1) != 0) overlapped = true;
                    while (!release) std::this_thread::sleep_for(1ms);
                    // Staying counted for another 20 ms gives a call that wrongly runs in parallel
                    // time to enter and be noticed.
                    std::this_thread::sleep_for(20ms);
                    // The count has to drop before the branches that throw or panic. Otherwise
                    // b.mp4 would leave it at 1 and c.mp4 would be reported as an overlap.
                    running.fetch_sub(1);
                    if (p == "/v/a.mp4") return Found{"GoproGpmf", 12};
                    if (p == "/v/b.mp4") throw std::runtime_error("bad GPMF box");
                    if (p == "/v/c.mp4") panic("GPMF parser broke");
                    return std::optional<Found>{};
                },
                [](const Found& f) { return f.source; }};
    }
};

TEST(EmbeddedGps, ClipsRunOneAfterAnotherWhileTheUiKeepsTicking) {
    corvanta::test::LogCapture logs;
    // Declared ahead of the queue and the driver, so it is destroyed after both and their jobs
    // never see a dead fake.
    FakeExtractor fake;
    SerialQueue queue("test-embedded-gps");
    ui::Application<State, Msg> app;
    app.boot = [] { return std::make_pair(State{}, ui::Task<Msg>::none()); };
    app.update = [&](State& s, Msg m) -> ui::Task<Msg> {
        if (std::holds_alternative<Tick>(m)) ++s.ticks;
        if (auto* d = std::get_if<Decoded>(&m)) s.decoded.push_back(*d);
        if (std::holds_alternative<Import>(m)) {
            std::vector<ui::Task<Msg>> tasks;
            // Ids follow the list order: a.mp4 is 1, b.mp4 is 2 and c.mp4 is 3. The checks below
            // match results by these ids.
            std::uint64_t id = 1;
            for (const char* p : {"/v/a.mp4", "/v/b.mp4", "/v/c.mp4"}) {
                tasks.push_back(embedded_gps_task<Msg>(
                    fs::path(p), id++, fake.seam(),
                    [](fs::path path, std::optional<Found> r, std::uint64_t clip) {
                        return Decoded{path, r, clip};
                    },
                    queue));
            }
            return ui::Task<Msg>::batch(std::move(tasks));
        }
        return {};
    };
    app.view = [](const State&) { return ui::text("x"); };
    ui::testing::AppDriver<State, Msg> d(std::move(app));

    d.send(Import{});
    for (int i = 0; i < 5; ++i) d.send(Tick{});  // extraction is blocked; the UI still updates
    EXPECT_EQ(d.state().ticks, 5);
    // Set only after the ticks were counted, which proves they were handled during a pending
    // import. Until then no extraction can return.
    fake.release = true;
    // Stops as soon as three results are in; the limit on rounds turns a lost message into a
    // failed assertion and not an endless loop.
    for (int i = 0; i < 50 && d.state().decoded.size() < 3; ++i) d.settle(200ms);

    ASSERT_EQ(d.state().decoded.size(), 3u);
    EXPECT_FALSE(fake.overlapped);
    // Results carry their clip ids; only the first found anything.
    for (const auto& dec : d.state().decoded) {
        // Paths are looked up by clip id and not by position, so this loop doesn't depend on the
        // order of arrival.
        EXPECT_EQ(dec.result.has_value(), dec.clip == 1) << dec.path;
        EXPECT_EQ(dec.path, fs::path(dec.clip == 1 ? "/v/a.mp4" : dec.clip == 2 ? "/v/b.mp4" : "/v/c.mp4"));
    }

    // The log shows that the work was serial: each start is followed by its own complete before
    // the next start appears. A failure is logged between the two, and the complete event still
    // follows it.
    std::vector<std::string> order;
    std::vector<corvanta::test::LogCapture::Entry> completes, failures;
    for (const auto& e : logs.events()) {
        if (e.message == "[EMBEDDED-GPS] extraction start") order.push_back("start " + e.field("path"));
        if (e.message == "[EMBEDDED-GPS] extraction complete") order.push_back("complete"), completes.push_back(e);
        if (e.message == "Embedded GPS blocking task failed") order.push_back("failed"), failures.push_back(e);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"start /v/a.mp4", "complete", "start /v/b.mp4", "failed", "complete",
                                               "start /v/c.mp4", "failed", "complete"}));
    ASSERT_EQ(completes.size(), 3u);
    EXPECT_EQ(completes[0].field("found"), "true");
    // The extractor's text GoproGpmf is logged wrapped as Some(...), while a clip without data
    // logs a bare None.
    EXPECT_EQ(completes[0].field("source"), "Some(GoproGpmf)");
    EXPECT_EQ(completes[1].field("found"), "false");
    EXPECT_EQ(completes[1].field("source"), "None");
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].level, log::Level::Warn);
    EXPECT_EQ(failures[0].field("error"), "bad GPMF box");
    // The panic text lands in the same error field as an exception's message, so a panic costs
    // only its own clip.
    EXPECT_EQ(failures[1].field("error"), "GPMF parser broke");
    EXPECT_EQ(failures[1].field("path"), "/v/c.mp4");
}

TEST(EmbeddedGps, UnavailableExtractorDeliversNoResult) {
    corvanta::test::LogCapture logs;
    SerialQueue queue("test-embedded-gps");
    auto t = embedded_gps_task<Msg>(
        fs::path("/v/x.mp4"), 5, unavailable_extractor(),
        [](fs::path path, std::optional<Found> r, std::uint64_t clip) {
            return Decoded{path, r, clip};
        },
        queue);
    auto m = test::run_jobs(t);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_FALSE(std::get<Decoded>(m[0]).result);
    EXPECT_EQ(std::get<Decoded>(m[0]).clip, 5u);
    bool logged = false;
    for (const auto& e : logs.events())
        if (e.message == "Embedded GPS blocking task failed") logged = e.field("error") == "not available";
    EXPECT_TRUE(logged);
}

TEST(EmbeddedGps, DjiProbeFallsBackToNothingUsableOnFailure) {
    struct Probed {
        int form = 0;
        std::uint64_t clip = 0;
    };
    using PMsg = std::variant<Probed>;
    auto wrap = [](int form, fs::path, std::uint64_t clip) { return Probed{form, clip}; };
    std::function<int(const fs::path&)> good = [](const fs::path&) { return 2; };
    std::function<int(const fs::path&)> bad = [](const fs::path&) -> int { throw std::runtime_error("x"); };
    auto t1 = dji_mp4_probe_task<PMsg>(fs::path("/v/d.mp4"), 3, good, 5, wrap);
    // The argument 5 is the form delivered when the probe throws. The good probe's own 2 passes
    // through unchanged, while this one yields form 5 and still carries clip id 4.
    auto t2 = dji_mp4_probe_task<PMsg>(fs::path("/v/d.mp4"), 4, bad, 5, wrap);
    auto m1 = test::run_jobs(t1), m2 = test::run_jobs(t2);
    ASSERT_EQ(m1.size(), 1u);
    ASSERT_EQ(m2.size(), 1u);
    EXPECT_EQ(std::get<Probed>(m1[0]).form, 2);
    EXPECT_EQ(std::get<Probed>(m2[0]).form, 5);
    EXPECT_EQ(std::get<Probed>(m2[0]).clip, 4u);
}

}  // namespace
}  // namespace corvanta::app::tasks
