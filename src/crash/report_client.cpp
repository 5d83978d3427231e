/*
 * Builds crash events, stores each in an outbox folder and sends it from a background thread.
 * capture() adds the calling thread's scope tags and the breadcrumbs, writes an envelope file and
 * queues its path; the sender reads the file, hands it to the transport and deletes it after
 * success, so an unsent report is tried again by the next Client on that folder.
 * init_crash_reporting() binds the process-wide client that report_layer() and the panic hook look
 * up. Breadcrumbs and the pending count have separate mutexes; scopes are thread-local and need
 * none.
 */
#include "crash/report_client.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <curl/curl.h>
#include <deque>
#include <fmt/format.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <uuid/uuid.h>

#include "core/channel.h"
#include "core/panic.h"
#include "core/regular_file.h"
#include "core/thread_setup.h"
#include "platform/files.h"
#include "platform/folders.h"

#ifndef CORVANTA_VERSION
#define CORVANTA_VERSION "0.0.0"
#endif

namespace corvanta::crash {
namespace {

// The function-local static is built on first use, so initializers of other statics can call this.
// load() hands out a reference of its own, so a client in use survives being unbound.
std::atomic<std::shared_ptr<Client>>& bound() {
    static std::atomic<std::shared_ptr<Client>> client;
    return client;
}

struct ScopeFrame {
    std::map<std::string, std::string> tags;
    std::map<std::string, std::string> contexts;
};
// The innermost frame is last. Each thread has its own stack, so a capture sees just the scopes
// opened on the thread that calls it.
thread_local std::vector<ScopeFrame> scope_stack;

void quote(std::string& out, std::string_view s) {
    out.push_back('"');
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20)
                    out += fmt::format("\\u{:04x}", c);
                else
                    out.push_back(ch);
        }
    }
    out.push_back('"');
}

double unix_seconds(std::chrono::system_clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// UTC in whole seconds. gmtime_r fills a local tm, so threads do not share a buffer.
std::string rfc3339(std::chrono::system_clock::time_point t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min, tm.tm_sec);
}

std::string new_uuid() {
    uuid_t id;
    uuid_generate_random(id);
    // 36 characters and the terminator.
    char text[37];
    uuid_unparse_lower(id, text);
    return text;
}

// The envelope and the file name use these 32 hex digits, while capture() returns the form with
// dashes.
std::string hex_id(std::string_view uuid) {
    std::string out;
    for (char c : uuid)
        if (c != '-') out.push_back(c);
    return out;
}

// An envelope has three parts, each ended by a line break: a header, an item header and the event.
// The item header gives the event's size in bytes, so the payload is built first. Strings go
// through quote(), except the contexts, whose text is inserted as it stands and has to be valid
// JSON already.
std::string envelope_text(const Event& e, const std::vector<Breadcrumb>& crumbs, const ClientOptions& o) {
    std::string payload = "{";
    payload += "\"event_id\":";
    quote(payload, e.event_id);
    payload += fmt::format(",\"timestamp\":{:.3f},\"platform\":\"native\",\"level\":", unix_seconds(e.timestamp));
    quote(payload, e.level);
    if (!e.logger.empty()) {
        payload += ",\"logger\":";
        quote(payload, e.logger);
    }
    payload += ",\"message\":{\"formatted\":";
    quote(payload, e.message);
    payload += "},\"release\":";
    quote(payload, o.release);
    payload += ",\"environment\":";
    quote(payload, o.environment);
    payload += ",\"tags\":{";
    bool first = true;
    for (const auto& [k, v] : e.tags) {
        if (!first) payload += ',';
        first = false;
        quote(payload, k);
        payload += ':';
        quote(payload, v);
    }
    payload += "},\"contexts\":{";
    first = true;
    for (const auto& [k, v] : e.contexts) {
        if (!first) payload += ',';
        first = false;
        quote(payload, k);
        payload += ':';
        payload += v;
    }
    payload += "},\"extra\":{";
    first = true;
    for (const auto& [k, v] : e.extra) {
        if (!first) payload += ',';
        first = false;
        quote(payload, k);
        payload += ':';
        // A field whose name marks it as secret keeps its key but not its value.
        quote(payload, log::is_secret_field(k) ? std::string_view("[redacted]") : std::string_view(v));
    }
    payload += "},\"breadcrumbs\":{\"values\":[";
    first = true;
    for (const Breadcrumb& b : crumbs) {
        if (!first) payload += ',';
        first = false;
        payload += "{\"type\":";
        quote(payload, b.type);
        payload += ",\"category\":";
        quote(payload, b.category);
        payload += ",\"message\":";
        quote(payload, b.message);
        payload += ",\"level\":";
        quote(payload, b.level);
        if (!b.data.empty()) {
            payload += ",\"data\":{";
            bool first_value = true;
            for (const auto& [k, v] : b.data) {
                if (!first_value) payload += ',';
                first_value = false;
                quote(payload, k);
                payload += ':';
                // JSON has no form for NaN or infinity, so such a number is written as null.
                if (const auto* t = std::get_if<std::string>(&v))
                    quote(payload, *t);
                else if (const auto* flag = std::get_if<bool>(&v))
                    payload += *flag ? "true" : "false";
                else if (const auto* n = std::get_if<double>(&v); n && std::isfinite(*n))
                    payload += fmt::format("{}", *n);
                else
                    payload += "null";
            }
            payload += '}';
        }
        payload += fmt::format(",\"timestamp\":{:.3f}}}", unix_seconds(b.timestamp));
    }
    payload += "]}}";

    std::string envelope = "{\"event_id\":";
    quote(envelope, e.event_id);
    envelope += ",\"sent_at\":";
    quote(envelope, rfc3339(std::chrono::system_clock::now()));
    envelope += fmt::format("}}\n{{\"type\":\"event\",\"length\":{}}}\n", payload.size());
    envelope += payload;
    envelope += '\n';
    return envelope;
}

// A report this program wrote: a few hundred kilobytes at most. Anything else at a report's name
// (a pipe, a folder, a file of gigabytes) is not read; a file too large is removed.
constexpr std::uint64_t kMaxEnvelopeBytes = 8u << 20;

// An empty result tells the sender that there is nothing to send for this path.
std::string read_text(const std::filesystem::path& p) {
    auto text = read_regular_file(p, kMaxEnvelopeBytes);
    if (text) return std::move(*text);
    if (text.error().kind == RegularFileError::Kind::NotRegular) note_set_aside(p);
    if (text.error().kind == RegularFileError::Kind::TooLarge) ::unlink(p.c_str());
    return {};
}

bool is_valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xC3 shifted right by 5 is 6, so n is 2 and one byte of
        // the form 10xxxxxx has to follow. A byte that starts no sequence, such as 0x80, gives 0
        // and makes the text invalid, as does a sequence cut off by the end.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}
}  // namespace

std::string default_release() { return std::string("corvanta@") + CORVANTA_VERSION; }

// Takes the text apart from left to right and fails at the first part that is missing or
// malformed, so a returned Dsn has a scheme, a host and a project id.
Result<Dsn> Dsn::parse(std::string_view text) {
    Dsn d;
    const auto scheme_end = text.find("://");
    if (scheme_end == std::string_view::npos) return fail("missing scheme");
    d.scheme = std::string(text.substr(0, scheme_end));
    if (d.scheme != "https" && d.scheme != "http") return fail("unsupported scheme \"" + d.scheme + "\"");
    std::string_view rest = text.substr(scheme_end + 3);
    const auto at = rest.find('@');
    if (at == std::string_view::npos || at == 0) return fail("missing public key");
    std::string_view key = rest.substr(0, at);
    if (const auto colon = key.find(':'); colon != std::string_view::npos) key = key.substr(0, colon);  // old secret part
    d.public_key = std::string(key);
    rest = rest.substr(at + 1);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos || slash == 0) return fail("missing host or project id");
    d.host = std::string(rest.substr(0, slash));
    std::string_view path = rest.substr(slash + 1);
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    // The last segment is the project id and the rest a path prefix: "a/b/7/" gives project id 7
    // and path "a/b", from which envelope_url() builds "a/b/api/7/envelope/". For a plain "7" the
    // prefix is empty.
    const auto last = path.rfind('/');
    d.project_id = std::string(last == std::string_view::npos ? path : path.substr(last + 1));
    d.path = last == std::string_view::npos ? std::string() : std::string(path.substr(0, last));
    if (d.project_id.empty()) return fail("missing project id");
    for (char c : d.project_id)
        if (!std::isalnum(static_cast<unsigned char>(c))) return fail("invalid project id");
    for (char c : d.host)
        if (c == '@' || c == ' ' || c == '?' || c == '#') return fail("invalid host");
    return d;
}

std::string Dsn::envelope_url() const {
    return fmt::format("{}://{}/{}{}api/{}/envelope/", scheme, host, path, path.empty() ? "" : "/", project_id);
}

std::string Dsn::auth_header(std::string_view client_name) const {
    return fmt::format("X-Sentry-Auth: Sentry sentry_version=7, sentry_key={}, sentry_client={}", public_key, client_name);
}

// Shared by the Client and its sender thread. `mutex` and `done_mutex` are never held together, so
// they need no locking order.
struct Client::State {
    ClientOptions options;
    Transport transport;
    mutable std::mutex mutex;
    std::deque<Breadcrumb> crumbs;  // guarded by mutex
    Channel<std::filesystem::path> queue;
    std::mutex done_mutex;
    std::condition_variable done;
    // Counts the paths that are queued or being sent; flush() waits for it to reach zero.
    std::size_t pending = 0;  // guarded by done_mutex
    std::thread sender;

    void enqueue(std::filesystem::path p) {
        {
            std::lock_guard lock(done_mutex);
            // Counted before the send: otherwise the sender could finish the path first, and the
            // late increment would leave the count at 1 for good. If the queue refuses the path,
            // finish_one() takes the count back.
            ++pending;
        }
        if (!queue.send(std::move(p))) finish_one();
    }
    void finish_one() {
        {
            std::lock_guard lock(done_mutex);
            if (pending > 0) --pending;
        }
        done.notify_all();
    }
};

Client::Client(ClientOptions options, Transport transport) : options_(std::move(options)), state_(std::make_shared<State>()) {
    if (options_.outbox.empty()) options_.outbox = crash_outbox_dir();
    state_->options = options_;
    state_->transport = std::move(transport);
    std::error_code ec;
    // Reports carry the log lines before a crash, which name the user's projects.
    (void)platform::make_private_folders(options_.outbox, platform::local_data_dir());
    // The sender owns a reference so a detached sender never outlives its state.
    state_->sender = std::thread([s = state_] {
        prepare_current_thread("crash-sender");
        while (auto path = s->queue.recv()) {
            const std::string envelope = read_text(*path);
            // The file goes only after a successful send. finish_one() below runs either way,
            // since a failed send must not keep flush() waiting.
            if (!envelope.empty() && s->transport && s->transport(s->options.dsn, envelope)) {
                std::error_code rm;
                std::filesystem::remove(*path, rm);
            }
            s->finish_one();
        }
    });
    // Reports left by an earlier run go first.
    std::vector<std::filesystem::path> left;
    // The paths are gathered before any is queued, because the sender is already running and
    // deletes files from this folder. With `ec` passed, a folder that cannot be opened gives an
    // empty loop instead of an exception.
    for (const auto& e : std::filesystem::directory_iterator(options_.outbox, ec))
        if (e.path().extension() == ".envelope") left.push_back(e.path());
    std::sort(left.begin(), left.end());
    for (auto& p : left) state_->enqueue(std::move(p));
}

Client::~Client() { close(options_.shutdown_timeout); }

// With max_breadcrumbs at 3, a fourth crumb pushes out the oldest; at 0 none is kept.
void Client::add_breadcrumb(Breadcrumb crumb) {
    std::lock_guard lock(state_->mutex);
    state_->crumbs.push_back(std::move(crumb));
    while (state_->crumbs.size() > options_.max_breadcrumbs) state_->crumbs.pop_front();
}

std::vector<Breadcrumb> Client::breadcrumbs() const {
    std::lock_guard lock(state_->mutex);
    return {state_->crumbs.begin(), state_->crumbs.end()};
}

// Has to run on the thread whose scopes describe the event. The file is written before its path is
// queued, so the report outlives a process that dies before the send.
std::optional<std::string> Client::capture(Event event) {
    const std::string uuid = new_uuid();
    event.event_id = hex_id(uuid);
    if (event.timestamp == std::chrono::system_clock::time_point{}) event.timestamp = std::chrono::system_clock::now();
    // emplace leaves an existing key alone, so a tag set on the event itself wins over one from a
    // scope.
    for (const auto& [k, v] : current_scope_tags()) event.tags.emplace(k, v);
    for (const auto& [k, v] : current_scope_contexts()) event.contexts.emplace(k, v);
    const std::string text = envelope_text(event, breadcrumbs(), options_);
    const auto path = options_.outbox / (event.event_id + ".envelope");
    if (auto stored = platform::write_private_file(path, text, platform::local_data_dir()); !stored) {
        // A warning on purpose of the level rules in report_layer(): an Error record would be
        // captured there and lead back here.
        log::warn("corvanta::crash", "crash report not stored: {}", stored.error().message);
        return std::nullopt;
    }
    state_->enqueue(path);
    return uuid;
}

std::optional<std::string> Client::capture_message(std::string_view message, std::string_view level) {
    Event e;
    e.message = std::string(message);
    e.level = std::string(level);
    return capture(std::move(e));
}

// True means that each queued report was handled in time, not that it was sent. Reports queued
// during the wait count as well.
bool Client::flush(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->done_mutex);
    return state_->done.wait_for(lock, timeout, [&] { return state_->pending == 0; });
}

// A second call finds no joinable thread and returns, so the guard can close a client before its
// destructor does. Joining is kept for a drained queue, because a transport still at work could
// hold up the shutdown past the timeout.
void Client::close(std::chrono::milliseconds timeout) {
    if (!state_->sender.joinable()) return;
    const bool drained = flush(timeout);
    state_->queue.close();
    // A send still in flight after the timeout finishes on its own; the report stays in the outbox.
    if (drained)
        state_->sender.join();
    else
        state_->sender.detach();
}

std::shared_ptr<Client> current_client() { return bound().load(); }
void bind_client(std::shared_ptr<Client> client) { bound().store(std::move(client)); }

// Pushes just its own tags; current_scope_tags() adds those of the outer frames.
ScopedTags::ScopedTags(std::map<std::string, std::string> tags) { scope_stack.push_back({std::move(tags), {}}); }
// Pops whichever frame is on top, so scopes have to end in reverse order, on the thread that
// opened them.
ScopedTags::~ScopedTags() { scope_stack.pop_back(); }

// Goes from the outermost frame to the innermost, so an inner value replaces an outer one with the
// same key.
std::map<std::string, std::string> current_scope_tags() {
    std::map<std::string, std::string> all;
    for (const auto& scope : scope_stack)
        for (const auto& [k, v] : scope.tags) all[k] = v;
    return all;
}

std::map<std::string, std::string> current_scope_contexts() {
    std::map<std::string, std::string> all;
    for (const auto& scope : scope_stack)
        for (const auto& [k, v] : scope.contexts) all[k] = v;
    return all;
}

// Starts as a copy of the frame below, so changes made here vanish with the scope and leave the
// outer frame as it was.
Scope::Scope() { scope_stack.push_back(scope_stack.empty() ? ScopeFrame{} : scope_stack.back()); }
Scope::~Scope() { scope_stack.pop_back(); }
// Works on the top frame, so it belongs on the innermost scope, called from the thread that opened
// it.
void Scope::set_tag(std::string key, std::string value) { scope_stack.back().tags[std::move(key)] = std::move(value); }
void Scope::set_context(std::string name, std::string json_object) {
    scope_stack.back().contexts[std::move(name)] = std::move(json_object);
}
std::size_t scope_depth() { return scope_stack.size(); }

std::filesystem::path crash_outbox_dir() { return platform::local_data_dir() / "corvanta" / "crash-reports"; }

// Closes the client held so far before taking over the other one. Without the self check, a
// self-move would close and drop the guard's own client.
CrashReportGuard& CrashReportGuard::operator=(CrashReportGuard&& other) noexcept {
    if (this != &other) {
        release();
        client_ = std::move(other.client_);
    }
    return *this;
}

CrashReportGuard::~CrashReportGuard() { release(); }

// Unbinds first, so that new captures do not reach a client that is shutting down, and only if the
// bound client is still this one; a client bound later stays. A guard that was moved from or
// already released holds nothing and returns at once.
void CrashReportGuard::release() {
    if (!client_) return;
    if (current_client() == client_) bind_client(nullptr);
    client_->close(client_->options().shutdown_timeout);
    client_.reset();
}

namespace {
void write_stderr(std::string_view s) {
    while (!s.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, s.data(), s.size());
        if (n <= 0) return;
        s.remove_prefix(static_cast<std::size_t>(n));
    }
}

// libcurl treats any other count as a write error, and without a callback it would print the
// response body to standard output.
std::size_t discard_body(char*, std::size_t size, std::size_t n, void*) { return size * n; }
}  // namespace

// The caller has to keep the returned guard for as long as reports are wanted, since destroying it
// unbinds and closes the client. A missing DSN is no error and gives an empty guard; a malformed
// one fails.
Result<CrashReportGuard> init_crash_reporting(CrashReportingOptions options) {
    std::string dsn_text = options.dsn_setting;
    // The variable wins over the setting when it is valid UTF-8. Set but empty, it turns reporting
    // off even if dsn_setting has a value.
    if (const char* env = std::getenv(kDsnVariable); env && is_valid_utf8(env)) dsn_text = env;
    if (dsn_text.empty()) {
        write_stderr("[Sentry] Crash reporting disabled: no DSN configured\n");
        return CrashReportGuard{};
    }
    auto dsn = Dsn::parse(dsn_text);
    if (!dsn) return fail("invalid value for DSN: " + dsn.error().message);

    ClientOptions o;
    o.dsn = *dsn;
    o.outbox = options.outbox;
    auto client = std::make_shared<Client>(std::move(o), options.transport ? options.transport : Transport(&send_with_curl));
    bind_client(client);
    // The client's own panic reporting; the panic hook installed later chains to it.
    PanicHook previous = take_panic_hook();
    // The client is looked up when the panic happens, so once the guard is released this hook just
    // passes the panic on.
    set_panic_hook([previous](const PanicInfo& info) {
        if (auto c = current_client()) {
            Event e;
            e.level = "fatal";
            e.message = info.message ? std::string(*info.message) : std::string("Unknown panic payload");
            e.logger = "panic";
            c->capture(std::move(e));
        }
        if (previous) previous(info);
    });
    write_stderr("[Sentry] Crash reporting enabled\n");
    return CrashReportGuard(client);
}

// An Error record becomes an event of its own, with its fields as extra data. Info and Warn
// records become breadcrumbs, which later events carry along; lower levels are dropped.
std::function<void(const log::Record&)> report_layer() {
    return [](const log::Record& r) {
        if (r.level < log::Level::Info) return;
        auto client = current_client();
        if (!client) return;
        if (r.level == log::Level::Error) {
            Event e;
            e.message = std::string(r.message);
            e.logger = std::string(r.target);
            for (const auto& f : r.fields) e.extra.emplace_back(std::string(f.name), f.value);
            client->capture(std::move(e));
            return;
        }
        Breadcrumb b;
        b.category = std::string(r.target);
        b.message = std::string(r.message);
        b.level = r.level == log::Level::Warn ? "warning" : "info";
        b.timestamp = r.time;
        client->add_breadcrumb(std::move(b));
    };
}

// The default transport, run on the sender thread. A failure returned here leaves the report's
// file in the outbox.
Status send_with_curl(const Dsn& dsn, std::string_view envelope) {
    static std::once_flag curl_init;
    // libcurl has to be initialised once, before its other calls; call_once holds to that when
    // several clients send at the same time.
    std::call_once(curl_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) return fail("curl_easy_init failed");
    const std::string url = dsn.envelope_url();
    const std::string auth = dsn.auth_header(default_release());
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/x-sentry-envelope");
    headers = curl_slist_append(headers, auth.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl does not copy the body, so `envelope` has to stay alive until curl_easy_perform()
    // returns. The size is given because a string_view need not end in a null byte.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, envelope.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(envelope.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard_body);
    // Keeps libcurl from using signals for its timeouts, which does not suit a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 3000L);
    // Limits the whole transfer, including the connection, for which the line above allows 3 of
    // these 10 seconds.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) return fail(curl_easy_strerror(rc));
    // libcurl does not follow redirects unless told to, so a 302 counts as a failure just as a 500
    // does.
    if (status < 200 || status >= 300) return fail(fmt::format("HTTP status {}", status));
    return ok();
}

}  // namespace corvanta::crash
