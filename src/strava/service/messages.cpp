/*
 * Turns commands, events and token sets into short texts, which the fmt formatters of the header
 * also use. Each variant is visited with one lambda per alternative, and the compiler picks the
 * lambda by type. The texts leave out bulky data: lists appear as their size, and streams,
 * profiles and ghosts not at all.
 */
#include "strava/service/messages.h"

namespace corvanta::strava {
namespace {

// Merges several lambdas into one callable: it inherits from each and brings all their call
// operators into one overload set, as std::visit needs.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
// Lets `Overload{...}` take its template arguments from the lambdas, whose types cannot be written
// out.
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace

// Doubled braces are fmt's escape for a literal one. Athlete 42 thus starts the text with
// "TokenResponse { athlete_id: 42, expires_at: ".
std::string describe(const TokenResponse& t) {
    return fmt::format("TokenResponse {{ athlete_id: {}, expires_at: {}, access_token: [redacted], refresh_token: [redacted] }}",
                       t.athlete.id, t.expires_at);
}

std::string describe(const StravaCommand& command) {
    using namespace command;
    // An alternative that no lambda accepts stops the build. LoadMoreActivities is the exception:
    // it derives from LoadActivities, so without its own lambda it would still compile and be
    // printed under the base's name. With both present the exact type wins, whatever their order.
    return std::visit(
        Overload{
            [](const StartOAuth&) { return std::string("StartOAuth"); },
            [](const LoadMoreActivities& c) {
                return fmt::format("LoadMoreActivities {{ page: {}, year: {}, month: {} }}", c.page, c.year, c.month);
            },
            [](const LoadActivities& c) {
                return fmt::format("LoadActivities {{ page: {}, year: {}, month: {} }}", c.page, c.year, c.month);
            },
            [](const SyncAthleteFtp&) { return std::string("SyncAthleteFtp"); },
            [](const SyncAthleteProfile&) { return std::string("SyncAthleteProfile"); },
            [](const LoadActivity& c) { return fmt::format("LoadActivity {{ activity_id: {} }}", c.activity_id); },
            [](const EnrichProjectSegments& c) {
                // Only the number of segments is printed, since the command carries the full
                // efforts.
                return fmt::format("EnrichProjectSegments {{ activity_id: {}, segments: {} }}", c.activity_id, c.segments.size());
            },
            [](const Cancel&) { return std::string("Cancel"); },
            [](const Shutdown&) { return std::string("Shutdown"); },
        },
        command);
}

std::string describe(const StravaEvent& e) {
    using namespace event;
    // New events need a lambda here. Warnings and failures print their message as it stands, so
    // whoever builds the message must keep tokens out of it.
    return std::visit(
        Overload{
            [](const ActivityLoadStarted& v) { return fmt::format("ActivityLoadStarted {{ activity_id: {} }}", v.activity_id); },
            [](const ActivityLoaded& v) { return fmt::format("ActivityLoaded {{ activity_id: {} }}", v.activity.id); },
            [](const SegmentsFound& v) { return fmt::format("SegmentsFound {{ count: {} }}", v.count); },
            [](const SegmentLoading& v) { return fmt::format("SegmentLoading {{ index: {} }}", v.index); },
            [](const SegmentEffortsLoaded& v) { return fmt::format("SegmentEffortsLoaded {{ index: {} }}", v.index); },
            [](const SegmentGradientLoaded& v) { return fmt::format("SegmentGradientLoaded {{ index: {} }}", v.index); },
            [](const SegmentGhostLoaded& v) { return fmt::format("SegmentGhostLoaded {{ index: {} }}", v.index); },
            [](const SegmentLoaded& v) { return fmt::format("SegmentLoaded {{ index: {} }}", v.index); },
            [](const SegmentsComplete& v) { return fmt::format("SegmentsComplete {{ count: {} }}", v.count); },
            [](const SegmentWarning& v) { return fmt::format("SegmentWarning {{ {} }}", v.message); },
            [](const ActivityLoadFailed& v) { return fmt::format("ActivityLoadFailed {{ {} }}", v.message); },
            [](const ActivityLoadCancelled&) { return std::string("ActivityLoadCancelled"); },
            [](const TokensRefreshed& v) { return fmt::format("TokensRefreshed {{ athlete_id: {} }}", v.tokens.athlete.id); },
            [](const OAuthCompleted& v) {
                // The result holds either tokens or an error text. Of the tokens only the
                // athlete's id is printed, and `std::get` matches the alternative just tested, so
                // it cannot throw.
                return std::holds_alternative<TokenResponse>(v.result)
                           ? fmt::format("OAuthCompleted {{ athlete_id: {} }}", std::get<TokenResponse>(v.result).athlete.id)
                           : fmt::format("OAuthCompleted {{ error: {} }}", std::get<std::string>(v.result));
            },
            [](const ActivitiesLoaded& v) { return fmt::format("ActivitiesLoaded {{ count: {} }}", v.activities.size()); },
            [](const ActivitiesPageLoaded& v) {
                // The page goes with the count, since the same number of activities may come with
                // several pages.
                return fmt::format("ActivitiesPageLoaded {{ page: {}, count: {} }}", v.page, v.activities.size());
            },
            [](const AthleteFtpLoaded&) { return std::string("AthleteFtpLoaded"); },
            [](const MaxHeartRateLoaded&) { return std::string("MaxHeartRateLoaded"); },
            [](const ActivitiesLoadFailed& v) { return fmt::format("ActivitiesLoadFailed {{ {} }}", v.message); },
            [](const AthleteFtpFailed& v) { return fmt::format("AthleteFtpFailed {{ {} }}", v.message); },
        },
        e);
}

}  // namespace corvanta::strava
