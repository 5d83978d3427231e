#include "http/clients.h"

namespace corvanta::http {
namespace {

const Client& make(long connect_s, long total_s) {
    global_init();
    // Leaked on purpose: the clients live until the process ends, also past static destruction.
    return *new Client(ClientOptions{std::chrono::seconds(connect_s), std::chrono::seconds(total_s)});
}

}  // namespace

const Client& strava_http_client() {
    static const Client& c = make(10, 60);
    return c;
}
const Client& oauth_http_client() {
    static const Client& c = make(10, 30);
    return c;
}
const Client& mapbox_http_client() {
    static const Client& c = make(5, 15);
    return c;
}
const Client& analytics_http_client() {
    static const Client& c = make(5, 10);
    return c;
}

}  // namespace corvanta::http
