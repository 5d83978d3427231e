#include "app/profiles/athlete_profiles.h"

namespace corvanta::app::handlers::compare {

namespace {
template <class T>
std::optional<T> positive(const std::optional<T>& v) {
    return v && *v != 0 ? v : std::nullopt;
}
}  // namespace

AthleteProfiles build_athlete_profiles(const telemetry::TelemetryTrack& track, const AthleteThresholds& thresholds) {
    AthleteProfiles p{
        .laps = telemetry::LapProfile::build(track),
        .pace = telemetry::PaceProfile::build(track),
        .splits = telemetry::SplitsProfile::build(track),
        .grade = telemetry::GradeProfile::build(track),
        .elevation = telemetry::ElevationSummaryProfile::build(track),
        .zones = std::nullopt,
        .wbal = std::nullopt,
        .training_stress = std::nullopt,
    };
    const auto ftp = positive(thresholds.ftp);
    const auto cp = positive(thresholds.cp);
    const auto w_prime = positive(thresholds.w_prime);
    if (ftp) p.zones = telemetry::ZoneProfile::build(track, static_cast<float>(*ftp));
    if (cp && w_prime) p.wbal = telemetry::WbalProfile::build(track, static_cast<float>(*w_prime), static_cast<float>(*cp));
    if (ftp) {
        telemetry::TrainingStressParams params = thresholds.stress_options;
        params.has_ftp = true;
        params.ftp_w = static_cast<float>(*ftp);
        p.training_stress = telemetry::TrainingStressProfile::build(track, params);
    }
    return p;
}

}  // namespace corvanta::app::handlers::compare
