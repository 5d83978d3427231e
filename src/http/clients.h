#pragma once
// The four process-wide HTTP clients of the online services, each built on first use with its
// own connection pool and time-outs.
#include "http/http_client.h"

namespace corvanta::http {

const Client& strava_http_client();     // 10 s connect, 60 s total
const Client& oauth_http_client();      // 10 s connect, 30 s total
const Client& mapbox_http_client();     // 5 s connect, 15 s total
const Client& analytics_http_client();  // 5 s connect, 10 s total

}  // namespace corvanta::http
