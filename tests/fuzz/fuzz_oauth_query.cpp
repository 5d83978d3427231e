// Any request target as the sign-in callback's query.
#include "quiet_log.h"
#include "strava/oauth/callback_server.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)corvanta::strava::oauth::parse_query(corvanta::fuzz::text_of(data, size));
    return 0;
}
