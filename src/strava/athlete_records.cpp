/*
 * Ties JSON keys to struct members for the athlete records and reads whole answer bodies through
 * those tables. Each record_spec overload describes one struct, and the read functions name the
 * outermost type. For zones the structs nest: AthleteZones holds an HrZonesConfig, which holds a
 * list of HrZoneRange, so all three descriptions belong together.
 */
#include "strava/athlete_records.h"

namespace corvanta::strava {

using json::field;
using enum json::Missing;

const json::RecordSpec<Athlete>& record_spec(const Athlete*) {
    using A = Athlete;
    // Built on the first call, thread-safely, and then shared, so the returned reference stays
    // valid between calls. The unnamed pointer parameter only selects the overload and is never
    // read. A member added to the struct needs its own line here, and the members marked optional
    // are the ones declared as std::optional.
    static const json::RecordSpec<A> spec{"Athlete",
                                          {
                                              field<&A::id>("id"),
                                              field<&A::firstname>("firstname"),
                                              field<&A::lastname>("lastname"),
                                              field<&A::profile>("profile", optional),
                                              field<&A::ftp>("ftp", optional),
                                              field<&A::weight>("weight", optional),
                                          }};
    return spec;
}

const json::RecordSpec<HrZoneRange>& record_spec(const HrZoneRange*) {
    using Z = HrZoneRange;
    static const json::RecordSpec<Z> spec{"HrZoneRange", {field<&Z::min>("min"), field<&Z::max>("max")}};
    return spec;
}

const json::RecordSpec<HrZonesConfig>& record_spec(const HrZonesConfig*) {
    using C = HrZonesConfig;
    static const json::RecordSpec<C> spec{"HrZonesConfig",
                                          {
                                              field<&C::custom_zones>("custom_zones", optional),
                                              field<&C::zones>("zones"),
                                          }};
    return spec;
}

const json::RecordSpec<AthleteZones>& record_spec(const AthleteZones*) {
    using Z = AthleteZones;
    // The key is marked optional, matching heart_rate, which can be empty in the struct.
    static const json::RecordSpec<Z> spec{"AthleteZones", {field<&Z::heart_rate>("heart_rate", optional)}};
    return spec;
}

const json::RecordSpec<ProjectStravaAthlete>& record_spec(const ProjectStravaAthlete*) {
    using A = ProjectStravaAthlete;
    // Unlike Athlete, this record has no field marked optional.
    static const json::RecordSpec<A> spec{"ProjectStravaAthlete",
                                          {
                                              field<&A::id>("id"),
                                              field<&A::firstname>("firstname"),
                                              field<&A::lastname>("lastname"),
                                          }};
    return spec;
}

json::ReadResult<Athlete> read_athlete(std::string_view body) { return json::read_document<Athlete>(body); }

json::ReadResult<AthleteZones> read_athlete_zones(std::string_view body) { return json::read_document<AthleteZones>(body); }

}  // namespace corvanta::strava
