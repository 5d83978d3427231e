/*
 * Runs HTTP requests over libcurl's multi interface, either as a blocking batch (Client) or as a
 * session that is moved on step by step (MultiSession). Both go through Pool::prepare, which
 * checks the address and sets up an easy handle whose callbacks write straight into a Transfer, so
 * a Transfer must keep its address until its handle has left the multi. A batch borrows a multi
 * from the pool and returns it empty; a session owns one and holds requests back until their host
 * has a free slot. Failures travel as errors inside the results, while an HTTP status such as 404
 * is an ordinary answer.
 */
#include "http/http_client.h"

#include <algorithm>
#include <cstring>
#include <curl/curl.h>
#include <fmt/format.h>
#include <list>
#include <map>
#include <mutex>

#include "core/text_helpers.h"

namespace corvanta::http {
namespace {

constexpr const char* kLoopbackHosts = "127.0.0.1,localhost,::1,[::1]";

// Line ends are cut only at the back, where curl's header lines carry them: " text/html\r\n"
// becomes "text/html".
std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

struct UrlParts {
    std::string scheme;
    std::string host;
};

// Uses libcurl's own URL parser, so the address check and the transfer agree on which host is
// meant. Scheme and host come back in lower case; text without a scheme gives nothing, as no
// default scheme is asked for.
std::optional<UrlParts> split_url(std::string_view url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
    if (!u) return std::nullopt;
    const std::string text(url);
    if (curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
    UrlParts parts;
    for (auto [part, out] : {std::pair{CURLUPART_SCHEME, &parts.scheme}, std::pair{CURLUPART_HOST, &parts.host}}) {
        char* value = nullptr;
        if (curl_url_get(u.get(), part, &value, 0) != CURLUE_OK) return std::nullopt;
        *out = ascii_lower(value);
        curl_free(value);
    }
    return parts;
}

// The connections of one host are counted together (the port is part of its address).
std::string host_of(std::string_view url) {
    const auto start = url.find("://");
    const auto from = start == std::string_view::npos ? 0 : start + 3;
    return ascii_lower(url.substr(0, url.find_first_of("/?#", from)));
}

// Expects the lower-case host from split_url; curl returns an IPv6 host with its brackets, hence
// "[::1]".
bool loopback_host(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "[::1]"; }

// One transfer: its easy handle, header list, and what came back.
struct Transfer {
    std::size_t max_body = kMaxBodyBytes;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy{nullptr, &curl_easy_cleanup};
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers{nullptr, &curl_slist_free_all};
    Response response;
    bool too_large = false;
    char error[CURL_ERROR_SIZE] = {};
    // Set when the request did not get as far as curl's multi; it then takes the place of any curl
    // result.
    std::optional<Error> setup_error;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Checked before appending, so the body does not grow past the limit. With a limit of 10 and 8
    // bytes held, 2 more are taken and 3 more are refused.
    if (t->response.body.size() + n > t->max_body) {
        t->too_large = true;
        return 0;  // aborts the transfer
    }
    t->response.body.append(data, n);
    return n;
}

// curl calls this once per header line, the status line and the closing blank line included.
// Returning anything but n would abort the transfer, so lines that are not kept still report n.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        t->response.headers.clear();  // a new response head (after 100 Continue)
        return n;
    }
    const auto colon = line.find(':');
    // Splits at the first colon, so a value may contain more of them: "Location: a:b" is stored as
    // "location" and "a:b". Response::header relies on the lower-case names. The blank line has no
    // colon and is dropped.
    if (colon != std::string_view::npos)
        t->response.headers.emplace_back(ascii_lower(trim(line.substr(0, colon))), trim(line.substr(colon + 1)));
    return n;
}

Error transfer_error(const Transfer& t, CURLcode code) {
    // The size is tested first because an abort by on_body reaches curl as a plain write error,
    // which would hide the real cause.
    if (t.too_large || code == CURLE_FILESIZE_EXCEEDED)
        return Error(fmt::format("response body larger than {} bytes", t.max_body));
    // The error buffer names hosts and system errors, never a query or header. The system's own
    // text ("Connection refused") tells network failures apart for the callers' classifiers.
    std::string text = curl_easy_strerror(code);
    if (t.error[0] != '\0') text += fmt::format(" ({})", t.error);
    long os_errno = 0;
    // Needs the easy handle still alive; 0 means that no system error was recorded.
    if (t.easy && curl_easy_getinfo(t.easy.get(), CURLINFO_OS_ERRNO, &os_errno) == CURLE_OK && os_errno != 0)
        text += fmt::format(": {}", std::strerror(static_cast<int>(os_errno)));
    return Error(std::move(text));
}

}  // namespace

using MultiHandle = std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)>;

// Connections are never shared between multi handles: a request of one multi that waits for a
// free connection to its host is only woken by its own multi, so connections held by another
// caller's multi would leave it waiting for ever. Each caller borrows a multi (and with it that
// multi's own connection cache) for the length of its call; only DNS and TLS sessions are shared.
struct Client::Pool {
    CURLSH* share = nullptr;
    // One mutex for each kind of shared data, indexed by curl's own constant, so a DNS lookup does
    // not hold up a TLS session lookup. curl calls lock and unlock from whichever thread runs a
    // transfer.
    std::mutex locks[CURL_LOCK_DATA_LAST];
    std::mutex idle_mutex;
    std::vector<MultiHandle> idle;               // guarded by idle_mutex
    static constexpr std::size_t kMaxIdle = 16;  // a segment batch of eight asks two endpoints each at once

    Pool() {
        global_init();  // before any other libcurl call, the share's included
        share = curl_share_init();
        if (!share) return;
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Pool::lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Pool::unlock);
        // curl keeps this pointer for the callbacks, so a Pool must not move; Client holds it
        // behind a unique_ptr.
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    ~Pool() {
        idle.clear();  // their cached connections go before the share they used
        if (share) curl_share_cleanup(share);
    }

    // Hands out the multi returned last, whose connections are the likeliest to be still open, or
    // makes a new one when none is idle. The result is null when curl cannot make one, and callers
    // have to test for that.
    MultiHandle take() {
        {
            std::lock_guard lock(idle_mutex);
            if (!idle.empty()) {
                MultiHandle m = std::move(idle.back());
                idle.pop_back();
                return m;
            }
        }
        MultiHandle m(curl_multi_init(), &curl_multi_cleanup);
        // At most six connections to one host, as browsers do; the rest wait their turn in the multi.
        if (m) curl_multi_setopt(m.get(), CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
        return m;
    }
    // Back with no transfer left in it; its idle connections serve the next caller.
    void give_back(MultiHandle m) {
        if (!m) return;
        std::lock_guard lock(idle_mutex);
        // With kMaxIdle multis already idle, this one is destroyed instead, and its cached
        // connections close with it.
        if (idle.size() < kMaxIdle) idle.push_back(std::move(m));
    }
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) { static_cast<Pool*>(user)->locks[data].lock(); }
    static void unlock(CURL*, curl_lock_data data, void* user) { static_cast<Pool*>(user)->locks[data].unlock(); }

    // Fills `t` from the request. A failure ends in setup_error, and the caller must then not add
    // the handle to a multi. `t` must already be at its final address, since curl is given
    // pointers to it and to its error buffer.
    void prepare(const ClientOptions& options, const Request& request, Transfer& t) const {
        if (auto allowed = check_address(request.url); !allowed) {
            t.setup_error = allowed.error();
            return;
        }
        t.easy.reset(curl_easy_init());
        if (!t.easy) {
            t.setup_error = Error("curl_easy_init failed");
            return;
        }
        CURL* e = t.easy.get();
        curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
        // Keeps curl from using signals for its time-outs, which would not work reliably with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout.count()));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.total_timeout.count()));
        // A redirect comes back as a 3xx answer for the caller to handle. Following it here would
        // lead to an address that check_address has not seen.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // The rule of check_address, held a second time by curl itself.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, is_loopback_address(request.url) ? "http,https" : "https");
        // Loopback requests go direct even when the environment names a proxy.
        curl_easy_setopt(e, CURLOPT_NOPROXY, kLoopbackHosts);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &on_body);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &on_header);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        // A request can lower the client's limit but not raise it: with a client limit of 1000, a
        // request asking for 200 gets 200 and one asking for 5000 gets 1000.
        t.max_body = std::min(options.max_body_bytes, request.max_body_bytes.value_or(options.max_body_bytes));
        // Refuses a body by its announced length before it is read; on_body catches those that
        // announce none. To curl a limit of 0 means no limit, yet on_body still refuses the first
        // byte.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.max_body));
        if (share) curl_easy_setopt(e, CURLOPT_SHARE, share);
        curl_slist* list = nullptr;
        for (const auto& h : request.headers) list = curl_slist_append(list, h.c_str());
        // Without these options curl sends a GET, and request.body is not used.
        if (request.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // curl keeps only the pointer, so the request must outlive its transfer. The size is
            // given explicitly because the body may contain zero bytes.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            list = curl_slist_append(list, "Expect:");  // no 100-continue round trip
        }
        // curl reads the list during the transfer and does not free it, so the Transfer owns it.
        t.headers.reset(list);
        if (list) curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);
    }
};

std::optional<std::string> Response::header(std::string_view name) const {
    const std::string key = ascii_lower(name);
    // The loop does not stop at the first match: when a header is repeated, its last value is
    // returned.
    std::optional<std::string> found;
    for (const auto& [k, v] : headers)
        if (k == key) found = v;
    return found;
}

Client::Client(ClientOptions options) : options_(options), pool_(std::make_unique<Pool>()) {}
Client::~Client() = default;

Result<Response> Client::perform(const Request& request) const {
    // end_all gives one entry per request, so a batch of one has a front().
    auto all = perform_all(std::span<const Request>(&request, 1));
    return std::move(all.front());
}

std::vector<Result<Response>> Client::perform_all(std::span<const Request> requests) const {
    std::vector<Result<Response>> out;
    out.reserve(requests.size());
    for (Ended& e : end_all(requests)) out.push_back(std::move(e.result));
    return out;
}

// Blocks until the whole batch has ended. out[i] belongs to requests[i], whatever order the
// transfers finish in, and one failed request does not stop the others.
std::vector<Ended> Client::end_all(std::span<const Request> requests) const {
    // Sized once and not grown afterwards: prepare gives curl pointers into the elements, which a
    // reallocation would leave dangling.
    std::vector<Transfer> transfers(requests.size());
    MultiHandle multi = pool_->take();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        pool_->prepare(options_, requests[i], transfers[i]);
        if (!transfers[i].setup_error && (!multi || curl_multi_add_handle(multi.get(), transfers[i].easy.get()) != CURLM_OK))
            transfers[i].setup_error = Error("curl_multi_add_handle failed");
    }
    // An entry stays empty when curl reported no end for it, for example after the loop broke off
    // on a multi error; it is then turned into CURLE_FAILED_INIT below.
    std::vector<std::optional<CURLcode>> done(requests.size());
    if (multi) {
        int running = 0;
        do {
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
            int queued = 0;
            // Messages are read after each perform and before the loop condition, so the transfers
            // that bring `running` to 0 are still recorded.
            while (CURLMsg* msg = curl_multi_info_read(multi.get(), &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                for (std::size_t i = 0; i < transfers.size(); ++i)
                    if (transfers[i].easy.get() == msg->easy_handle) done[i] = msg->data.result;
            }
            // Sleeps until a socket has something to do, at most 200 ms; skipped once nothing
            // runs, so the last answer is not delayed.
            if (running > 0) curl_multi_poll(multi.get(), nullptr, 0, 200, nullptr);
        } while (running > 0);
    }
    std::vector<Ended> out(requests.size());
    for (std::size_t i = 0; i < transfers.size(); ++i) {
        Transfer& t = transfers[i];
        if (t.setup_error) {
            out[i].result = tl::unexpected(*t.setup_error);
            continue;
        }
        // The handle must leave the multi before the multi goes back to the pool and before the
        // Transfer frees it. Its error buffer and transfer info can still be read afterwards.
        if (multi) curl_multi_remove_handle(multi.get(), t.easy.get());
        const CURLcode code = done[i].value_or(CURLE_FAILED_INIT);
        if (code != CURLE_OK) {
            out[i].body_too_large = t.too_large || code == CURLE_FILESIZE_EXCEEDED;
            out[i].result = tl::unexpected(transfer_error(t, code));
            continue;
        }
        curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &t.response.status);
        out[i].result = std::move(t.response);
    }
    pool_->give_back(std::move(multi));
    return out;
}

struct MultiSession::State {
    // Only a reference: the client must outlive the session, as its options are read on each start
    // and its pool's share is used by the session's transfers.
    const Client& client;
    MultiHandle multi{curl_multi_init(), &curl_multi_cleanup};  // its own connections
    // An entry starts out waiting and then becomes added. One that is neither has failed before
    // reaching curl, and the next run() reports and removes it.
    struct Entry {
        std::uint64_t id = 0;
        Transfer transfer;
        std::string host;      // scheme and authority: the connections counted together
        bool added = false;    // handed to curl: on the wire or connecting
        bool waiting = false;  // ready, waiting for a free connection to its host
    };
    std::list<Entry> entries;  // stable addresses: curl keeps pointers into each transfer
    // Counting starts at 1, so the 0 of a fresh Entry does not name a request.
    std::uint64_t next_id = 1;
    long max_host_connections = 6;

    explicit State(const Client& c) : client(c) {}

    // A request waits here, not in curl, until its host has a free connection: curl's time-out
    // starts when the handle is added, so a request counts its time from its start on the wire.
    void add_waiting() {
        // Counts are taken afresh on each call, so there is no counter to keep in step. The keys
        // are views of the entries' host strings, which stay put while this runs.
        std::map<std::string_view, long> busy;
        for (const auto& e : entries)
            if (e.added) ++busy[e.host];
        for (auto& e : entries) {
            // Goes on to the next entry instead of stopping: with a limit of 6 and six transfers
            // to one host, the seventh stays waiting while a request to another host can still
            // start. Within a host, the list order makes the oldest go first.
            if (!e.waiting || busy[e.host] >= max_host_connections) continue;
            e.waiting = false;
            if (multi && curl_multi_add_handle(multi.get(), e.transfer.easy.get()) == CURLM_OK) {
                e.added = true;
                ++busy[e.host];
            } else {
                // The entry is now neither waiting nor added, which is how run() recognises it as
                // failed.
                e.transfer.setup_error = Error("curl_multi_add_handle failed");
            }
        }
    }
    // Members are destroyed in reverse order, entries before multi, so each handle has to be taken
    // out here before its Transfer frees it.
    ~State() {
        for (auto& e : entries)
            if (e.added) curl_multi_remove_handle(multi.get(), e.transfer.easy.get());
    }

    // Ends one entry: takes its handle out of curl, moves the answer or the error into the result
    // and erases it. `it` is invalid afterwards, and `code` does not matter when a setup error is
    // present.
    Finished finish(std::list<Entry>::iterator it, CURLcode code) {
        Transfer& t = it->transfer;
        Finished f{it->id, tl::unexpected(Error("")), false};
        if (it->added) curl_multi_remove_handle(multi.get(), t.easy.get());
        if (t.setup_error) {
            f.result = tl::unexpected(*t.setup_error);
        } else if (code != CURLE_OK) {
            f.body_too_large = t.too_large || code == CURLE_FILESIZE_EXCEEDED;
            f.result = tl::unexpected(transfer_error(t, code));
        } else {
            curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &t.response.status);
            f.result = std::move(t.response);
        }
        entries.erase(it);
        return f;
    }
};

MultiSession::MultiSession(const Client& client, long max_host_connections) : state_(std::make_unique<State>(client)) {
    // At least 1, because with 0 add_waiting would find even an idle host full (0 >= 0) and no
    // request would start.
    state_->max_host_connections = std::max(1L, max_host_connections);
    if (state_->multi) curl_multi_setopt(state_->multi.get(), CURLMOPT_MAX_HOST_CONNECTIONS, max_host_connections);
}
MultiSession::~MultiSession() = default;

// Does not wait for the network: the transfer moves on only inside run(). An id is returned even
// when the setup failed; that failure is delivered by run() under the same id.
std::uint64_t MultiSession::start(const Request& request) {
    auto& e = state_->entries.emplace_back();
    e.id = state_->next_id++;
    state_->client.pool_->prepare(state_->client.options_, request, e.transfer);
    if (!e.transfer.setup_error) {
        e.host = host_of(request.url);
        e.waiting = true;
        state_->add_waiting();
    }
    return e.id;
}

// One step of the session: reports entries that failed before reaching curl, lets curl work, waits
// at most `wait` for activity, collects what has ended and starts waiting requests. An empty
// result only means that nothing ended in this step.
std::vector<MultiSession::Finished> MultiSession::run(std::chrono::milliseconds wait) {
    std::vector<Finished> out;
    for (auto it = state_->entries.begin(); it != state_->entries.end();) {
        // Taken before finish(), which erases the entry behind `it`.
        auto next = std::next(it);
        if (!it->added && !it->waiting) out.push_back(state_->finish(it, CURLE_FAILED_INIT));
        it = next;
    }
    if (!state_->multi || state_->entries.empty()) return out;
    int running = 0;
    curl_multi_perform(state_->multi.get(), &running);
    // No waiting when failures are already there to report, or when nothing is on the wire.
    if (running > 0 && out.empty()) {
        curl_multi_poll(state_->multi.get(), nullptr, 0, static_cast<int>(wait.count()), nullptr);
        curl_multi_perform(state_->multi.get(), &running);
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(state_->multi.get(), &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Copied now because finish() removes the handle from the multi, after which `msg` may no
        // longer be read.
        const CURLcode code = msg->data.result;
        auto it = std::find_if(state_->entries.begin(), state_->entries.end(),
                               [&](const State::Entry& e) { return e.transfer.easy.get() == msg->easy_handle; });
        if (it != state_->entries.end()) out.push_back(state_->finish(it, code));
    }
    // Comes last, when finished transfers have freed their slots. What is added here makes its
    // first progress in the next run().
    state_->add_waiting();
    return out;
}

// Includes waiting and failed requests that run() has not yet returned, so 0 means that nothing is
// left to collect.
std::size_t MultiSession::active() const { return state_->entries.size(); }

std::string status_text(long status) {
    const char* phrase = nullptr;
    switch (status) {
        case 100: phrase = "Continue"; break;
        case 101: phrase = "Switching Protocols"; break;
        case 200: phrase = "OK"; break;
        case 201: phrase = "Created"; break;
        case 202: phrase = "Accepted"; break;
        case 204: phrase = "No Content"; break;
        case 206: phrase = "Partial Content"; break;
        case 301: phrase = "Moved Permanently"; break;
        case 302: phrase = "Found"; break;
        case 303: phrase = "See Other"; break;
        case 304: phrase = "Not Modified"; break;
        case 307: phrase = "Temporary Redirect"; break;
        case 308: phrase = "Permanent Redirect"; break;
        case 400: phrase = "Bad Request"; break;
        case 401: phrase = "Unauthorized"; break;
        case 402: phrase = "Payment Required"; break;
        case 403: phrase = "Forbidden"; break;
        case 404: phrase = "Not Found"; break;
        case 405: phrase = "Method Not Allowed"; break;
        case 406: phrase = "Not Acceptable"; break;
        case 408: phrase = "Request Timeout"; break;
        case 409: phrase = "Conflict"; break;
        case 410: phrase = "Gone"; break;
        case 413: phrase = "Payload Too Large"; break;
        case 415: phrase = "Unsupported Media Type"; break;
        case 418: phrase = "I'm a teapot"; break;
        case 422: phrase = "Unprocessable Entity"; break;
        case 429: phrase = "Too Many Requests"; break;
        case 500: phrase = "Internal Server Error"; break;
        case 501: phrase = "Not Implemented"; break;
        case 502: phrase = "Bad Gateway"; break;
        case 503: phrase = "Service Unavailable"; break;
        case 504: phrase = "Gateway Timeout"; break;
        default: break;
    }
    // 404 gives "404 Not Found"; a number without a phrase, such as 599, gives "599 <unknown
    // status code>".
    return fmt::format("{} {}", status, phrase ? phrase : "<unknown status code>");
}

bool is_loopback_address(std::string_view url) {
    auto parts = split_url(url);
    // An address that cannot be parsed counts as not loopback.
    return parts && loopback_host(parts->host);
}

Status check_address(std::string_view url) {
    auto parts = split_url(url);
    if (!parts) return fail("invalid address");
    if (parts->scheme == "https") return ok();
    // The host is compared as text and not resolved, so another name that points to this machine
    // is refused over plain http.
    if (parts->scheme == "http" && loopback_host(parts->host)) return ok();
    return fail("address must use https (plain http only for loopback hosts)");
}

// Encodes byte by byte, so a UTF-8 "é" (C3 A9) becomes "%C3%A9" and a space "%20". "/", "?" and
// "&" are encoded too: pass a single path segment or query value, not a whole address.
std::string percent_encode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Unsigned, because a negative char would give a negative index into kHex. Byte 0xE9 splits
    // into 14 and 9, the digits "E" and "9".
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                           c == '_' || c == '~';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

void global_init() {
    static std::once_flag once;
    // Callers that arrive at the same time wait until the first has finished, so none goes on to
    // use libcurl half set up.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace corvanta::http
