// Any bytes as one of the Strava answers and caches the program keeps on disk, chosen by the
// first byte: a record or an error. The streams and efforts answers also go through the bodies'
// own readers (their budgets, the walk that names a null sample or a syntax error).
#include "quiet_log.h"
#include "strava/activity_records.h"
#include "strava/athlete_records.h"
#include "strava/client/activities.h"
#include "strava/client/segments.h"
#include "strava/project_strava.h"
#include "strava/segment_effort_records.h"
#include "strava/stream_records.h"
#include "strava/token_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    corvanta::fuzz::silence_logs();
    using namespace corvanta::strava;
    const auto text = corvanta::fuzz::text_of(data + 1, size - 1);
    switch (data[0] % 13) {
        case 0: (void)read_cached_efforts_file(text); break;
        case 1: (void)read_cached_segment_streams(text); break;
        case 2: (void)read_cached_activity_streams(text); break;
        case 3: (void)read_stored_tokens(text); break;
        case 4: (void)read_project_strava(text); break;
        case 5: (void)read_token_response(text); break;
        case 6: (void)read_activity_list(text); break;
        case 7: (void)read_athlete(text); break;
        case 8: (void)read_streams_response(text); break;
        case 10: (void)client::activities::read_activity_streams_body(text, 1); break;
        case 11: (void)client::segments::read_streams_body(text); break;
        case 12: (void)client::segments::read_efforts_body(text); break;
        default: (void)read_segment_effort_list(text); break;
    }
    return 0;
}
