/*
 * Runs one worker thread that turns tile commands into encoded tile bytes in a shared cache and,
 * for requests, into results on a channel. The owning object and the thread share both channels,
 * the cache and the run flag through shared pointers. The loop takes a command, answers it from
 * the cache or starts a fetch, and when the fetch ends it checks the answer, stores it and reports
 * it if someone asked. The HTTP session and the two maps of running fetches belong to the loop
 * alone, so they need no lock. The run flag must be true before the thread starts, or the loop
 * ends at once.
 */
#include "maps/raster_service.h"

#include <cstring>
#include <fmt/format.h>
#include <unordered_map>

#include "core/log.h"
#include "core/thread_setup.h"
#include "http/answer_budget.h"
#include "http/clients.h"
#include "http/http_client.h"
#include "maps/config.h"
#include "maps/raster_compose.h"

namespace corvanta::maps::raster_service {
namespace {

constexpr std::string_view k_target = "corvanta::maps::raster_service";
constexpr const char* k_thread_name = "raster-tile-service";

// The enum value is the index, so kTileMapStyleTexts needs an entry for each style, in enum order.
std::string_view style_text(TileMapStyle style) { return compositor::style::kTileMapStyleTexts[static_cast<std::size_t>(style)]; }

// What a finished fetch gave: the tile, or the error to report.
tl::expected<TileBytes, MapError> tile_of(http::MultiSession::Finished f) {
    // An answer over the budget also arrives as an error, so it is told apart first and reported
    // as an invalid response, not as a failed request.
    auto [answer, over_budget] = http::measured(std::move(f), kTileBudget);
    if (over_budget) return tl::unexpected(MapError{MapError::InvalidResponse{answer.error().message}});
    if (!answer) return tl::unexpected(MapError{MapError::HttpRequest{answer.error().message}});
    const http::Response& r = *answer;
    // 401 and 429 must be tested before the range check below, which would turn them into a plain
    // ServerError.
    if (r.status == 401) return tl::unexpected(MapError{MapError::InvalidApiKey{}});
    if (r.status == 429) return tl::unexpected(MapError{MapError::RateLimited{}});
    if (r.status < 200 || r.status > 299)
        return tl::unexpected(MapError{MapError::ServerError{static_cast<std::uint16_t>(r.status)}});
    static constexpr unsigned char k_png[] = {137, 80, 78, 71, 13, 10, 26, 10};
    static constexpr unsigned char k_jpeg[] = {255, 216, 255};
    const std::string& b = r.body;
    // The length is compared before memcmp reads, so an empty or short body simply counts as
    // neither format.
    const bool png = b.size() >= sizeof k_png && std::memcmp(b.data(), k_png, sizeof k_png) == 0;
    const bool jpeg = b.size() >= sizeof k_jpeg && std::memcmp(b.data(), k_jpeg, sizeof k_jpeg) == 0;
    if (!png && !jpeg) return tl::unexpected(MapError{MapError::InvalidResponse{"raster tile response is neither PNG nor JPEG"}});
    // A tile that does not decode is not kept: the server may send it whole when asked again.
    const auto* data = reinterpret_cast<const std::uint8_t*>(b.data());
    if (auto image = decode_tile_image({data, b.size()}); !image)
        return tl::unexpected(MapError{MapError::InvalidResponse{"raster tile does not decode: " + image.error().message}});
    // b and data point into this body, so it is moved out only after the last look at it. Cache
    // and result then share this one string; the pixels decoded above were only a test.
    return std::make_shared<const std::string>(std::move(answer->body));
}

// The result carries zoom, x, y and style but not high_dpi, so the coordinates alone do not tell
// which resolution arrived.
RasterTileResult result_for(const RasterTileKey& k, RasterTileResult::Tile tile) {
    return {std::move(tile), k.zoom, k.x, k.y, k.style};
}
RasterTileResult result_for(const RasterTileKey& k, RasterTileResult::Failure failure) {
    return {std::move(failure), k.zoom, k.x, k.y, k.style};
}

// Lives on the stack of the service thread. A running fetch is listed twice: in_flight_ finds it
// by tile key, keys_ by session id. take() adds both entries and finish() removes both.
class ServiceLoop {
public:
    ServiceLoop(ChannelPtr<RasterTileCommand> commands, ChannelPtr<RasterTileResult> results, std::shared_ptr<TileLru> cache,
                std::shared_ptr<std::atomic<bool>> running, config::MapboxConfig config)
        : commands_(std::move(commands)),
          results_(std::move(results)),
          cache_(std::move(cache)),
          running_(std::move(running)),
          config_(std::move(config)),
          session_(http::mapbox_http_client()) {}

    void run() {
        while (running_->load()) {
            RecvStatus status = RecvStatus::Ok;
            // While fetches run, the queue is only polled, so that the transfers are driven
            // without delay. An idle loop waits up to 100 ms for a command and then looks at
            // running_ again.
            const auto wait = session_.active() > 0 ? std::chrono::milliseconds(0) : std::chrono::milliseconds(100);
            auto command = commands_->recv_timeout(wait, &status);
            if (status == RecvStatus::Closed) break;
            if (command) {
                // Ends the loop even with fetches running; commands queued behind the shutdown are
                // not taken.
                if (std::holds_alternative<RasterTileCommand::Shutdown>(command->value)) break;
                take(*command);
                continue;  // take every queued command before waiting on the network
            }
            for (auto& f : session_.run(std::chrono::milliseconds(10))) finish(f);
        }
    }

private:
    // The command must not be a Shutdown: std::get<Prefetch> would throw for it. run() filters it
    // out first.
    void take(const RasterTileCommand& command) {
        const bool deliver = std::holds_alternative<RasterTileCommand::Request>(command.value);
        const RasterTileKey key = deliver ? std::get<RasterTileCommand::Request>(command.value).key
                                          : std::get<RasterTileCommand::Prefetch>(command.value).key;
        // A hit needs no network. For a prefetch the lookup still has an effect: it makes the tile
        // the most recently used one.
        if (TileBytes hit = cache_->get(key)) {
            if (deliver) results_->try_send(result_for(key, RasterTileResult::Tile{std::move(hit)}));
            return;
        }
        // One fetch per key: a later request only asks for delivery of the running one.
        if (auto it = in_flight_.find(key); it != in_flight_.end()) {
            // Delivery can be switched on but not off: a Prefetch followed by a Request gives
            // false || true = true, and a Prefetch after a Request leaves it true.
            it->second.deliver = it->second.deliver || deliver;
            return;
        }
        http::Request request;
        request.url = config_.api_host + tile_path(key, config_.access_token);
        // tile_of measures the answer against this same budget of 8 * 1024 * 1024 = 8388608 bytes,
        // so both places must keep using one constant.
        http::limit_body(request, kTileBudget);
        const std::uint64_t id = session_.start(request);
        // Both entries are in place before run() drives the session again, so finish() can lead
        // the id back to its key.
        in_flight_.emplace(key, InFlight{deliver, id});
        keys_.emplace(id, key);
    }

    void finish(http::MultiSession::Finished& f) {
        const auto k = keys_.find(f.id);
        if (k == keys_.end()) return;
        // A copy, because the erase below destroys the map entry that k points to.
        const RasterTileKey key = k->second;
        keys_.erase(k);
        auto tile = tile_of(std::move(f));
        // Stored before the result is sent, so a receiver finds the tile in the cache and a
        // dropped result does not lose it. Failures are not stored, so a later request fetches
        // again.
        if (tile) cache_->put(key, *tile);
        const auto it = in_flight_.find(key);
        const bool deliver = it != in_flight_.end() && it->second.deliver;
        // Removed after a failure too. An entry left behind would make take() treat the key as
        // still being fetched, and it would not be asked for again.
        if (it != in_flight_.end()) in_flight_.erase(it);
        if (!deliver) return;  // a failed prefetch leaves no trace
        if (tile) {
            // try_send does not wait for room, so a slow reader cannot hold up the other
            // transfers.
            if (!results_->try_send(result_for(key, RasterTileResult::Tile{*tile})))
                log::event(log::Level::Warn, k_target,
                           fmt::format("raster progress channel full for z={} ({}, {}): {}", key.zoom, key.x, key.y,
                                       results_->is_closed() ? "channel closed" : "channel full"),
                           {{"style", style_text(key.style)}});
            return;
        }
        const std::string text = tile.error().display();
        log::event(log::Level::Warn, k_target,
                   fmt::format("raster tile fetch failed z={} ({}, {}): {}", key.zoom, key.x, key.y, text),
                   {{"style", style_text(key.style)}});
        results_->try_send(result_for(key, RasterTileResult::Failure{text, tile.error().passing()}));
    }

    struct InFlight {
        bool deliver = false;
        std::uint64_t id = 0;
    };
    ChannelPtr<RasterTileCommand> commands_;
    ChannelPtr<RasterTileResult> results_;
    std::shared_ptr<TileLru> cache_;
    std::shared_ptr<std::atomic<bool>> running_;
    config::MapboxConfig config_;
    http::MultiSession session_;
    std::unordered_map<RasterTileKey, InFlight, RasterTileKeyHash> in_flight_;
    std::unordered_map<std::uint64_t, RasterTileKey> keys_;
};

void tile_service_main(ChannelPtr<RasterTileCommand> commands, ChannelPtr<RasterTileResult> results,
                       std::shared_ptr<TileLru> cache, std::shared_ptr<std::atomic<bool>> running) {
    prepare_current_thread(k_thread_name);
    auto config = config::mapbox_config();
    if (!config) {
        log::warn(k_target, "{}: mapbox config: {}", k_thread_name, config.error().display());
        // Closed on this early exit as well, so that senders learn that nobody takes commands any
        // more.
        commands->close();
        return;
    }
    {
        // commands is copied while the rest is moved, because the channel is still needed for the
        // close after the loop is gone.
        ServiceLoop loop(commands, std::move(results), std::move(cache), std::move(running), std::move(*config));
        loop.run();
    }  // running fetches are abandoned here
    commands->close();
}

}  // namespace

RasterTileService::RasterTileService() = default;

RasterTileService::~RasterTileService() {
    // The flag goes first: it stops the loop before its next command, even with many queued ahead
    // of the Shutdown. The Shutdown then wakes an idle loop before its 100 ms are over.
    running->store(false);
    commands->send(RasterTileCommand{RasterTileCommand::Shutdown{}});
    // Not joinable when the thread was never started. A running one must be joined, since
    // destroying a joinable std::thread ends the process.
    if (thread.joinable()) thread.join();
}

TileBytes RasterTileService::cached_tile(std::uint8_t zoom, std::uint32_t x, std::uint32_t y, TileMapStyle style,
                                         bool high_dpi) const {
    // Although the method is const, a hit changes the eviction order of the shared cache.
    return cache->get(RasterTileKey{zoom, x, y, style, high_dpi});
}

bool RasterTileService::send(RasterTileCommand command) const { return commands->send(std::move(command)); }

std::optional<RasterTileResult> RasterTileService::try_result() const { return results->try_recv(); }

tl::expected<std::unique_ptr<RasterTileService>, MapError> spawn_raster_tile_service() {
    http::global_init();
    auto service = std::make_unique<RasterTileService>();
    service->running->store(true);
    try {
        // std::thread throws std::system_error when no thread can be created. The handler closes
        // the command channel before the service is destroyed on return, and its destructor then
        // skips the join.
        service->thread = std::thread(tile_service_main, service->commands, service->results, service->cache, service->running);
    } catch (const std::system_error& e) {
        service->running->store(false);
        service->commands->close();
        return tl::unexpected(MapError{MapError::ServiceInit{std::string("spawn worker: ") + e.what()}});
    }
    return service;
}

}  // namespace corvanta::maps::raster_service
