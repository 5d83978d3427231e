/*
 * Builds one athlete's profiles as parallel tasks over the same read-only track. Each task fills
 * its own member of the result, reusing an already built profile where there is one, so no lock is
 * needed. Profiles that depend on thresholds are started only when those are present and nonzero;
 * otherwise their pointers stay null.
 */
#include "app/profiles/athlete_profiles.h"

#include <tbb/task_group.h>

namespace corvanta::app::handlers::compare {

namespace {
template <class T>
std::optional<T> positive(const std::optional<T>& v) {
    return v && *v != 0 ? v : std::nullopt;
}

// Reuse shares the same object, and the build callable is then not run at all.
template <class T, class Build>
SharedProfile<T> taken_or_built(const SharedProfile<T>& built, Build&& build) {
    return built ? built : std::make_shared<const T>(build());
}
}  // namespace

AthleteProfiles build_athlete_profiles(const telemetry::TelemetryTrack& track, const AthleteThresholds& thresholds,
                                       const AthleteProfiles& built) {
    namespace tm = telemetry;
    AthleteProfiles p;
    // Each profile reads the track alone: they are built side by side.
    tbb::task_group builds;
    builds.run([&] { p.laps = taken_or_built(built.laps, [&] { return tm::LapProfile::build(track); }); });
    builds.run([&] { p.pace = taken_or_built(built.pace, [&] { return tm::PaceProfile::build(track); }); });
    builds.run([&] { p.splits = taken_or_built(built.splits, [&] { return tm::SplitsProfile::build(track); }); });
    builds.run([&] { p.grade = taken_or_built(built.grade, [&] { return tm::GradeProfile::build(track); }); });
    builds.run([&] { p.elevation = taken_or_built(built.elevation, [&] { return tm::ElevationSummaryProfile::build(track); }); });
    const auto ftp = positive(thresholds.ftp);
    const auto cp = positive(thresholds.cp);
    const auto w_prime = positive(thresholds.w_prime);
    // With an FTP of 250, a CP of 240 and a W' of 0, zones and training stress are built, while
    // wbal stays null because it needs both of its values.
    if (ftp)
        builds.run([&] {
            p.zones = taken_or_built(built.zones, [&] { return tm::ZoneProfile::build(track, static_cast<float>(*ftp)); });
        });
    if (cp && w_prime)
        builds.run([&] {
            p.wbal = taken_or_built(
                built.wbal, [&] { return tm::WbalProfile::build(track, static_cast<float>(*w_prime), static_cast<float>(*cp)); });
        });
    if (ftp)
        builds.run([&] {
            // Works on a copy, since the caller's options are const and only the FTP fields
            // change.
            tm::TrainingStressParams params = thresholds.stress_options;
            params.has_ftp = true;
            params.ftp_w = static_cast<float>(*ftp);
            p.training_stress =
                taken_or_built(built.training_stress, [&] { return tm::TrainingStressProfile::build(track, params); });
        });
    // The tasks hold references to locals of this function, so it must not return before they
    // finish. An exception from a build is rethrown here.
    builds.wait();
    return p;
}

}  // namespace corvanta::app::handlers::compare
