// The "strava-service" thread: one command at a time, every outcome as events, and one token
// refresh (then one retry) for a listing or a load whose token expired.
#include <fmt/format.h>

#include "core/log.h"
#include "strava/client/activities.h"
#include "strava/client/athlete.h"
#include "strava/oauth/broker.h"
#include "strava/service/background.h"
#include "strava/service/service.h"
#include "strava/token_store.h"

namespace corvanta::strava {
namespace {

constexpr std::string_view kTarget = "corvanta::strava::service::thread";
namespace background = service::background;

struct Worker {
    StravaService::Shared& shared;
    ServiceOptions& options;
    std::optional<StravaOAuthConfig> config;

    void send(StravaEvent e) { (void)shared.events.send(std::move(e)); }

    background::LoadContext context() {
        return background::LoadContext{shared.events, shared.cancel, shared.running, shared.waker, options.sleep};
    }

    // Refreshes, saves and announces new tokens.
    StravaResult<TokenResponse> refresh(const TokenResponse& tokens) {
        auto fresh = oauth::refresh_tokens(*config, tokens.refresh_token);
        if (!fresh) return fresh;
        (void)token_store::save_tokens(*fresh);
        send(event::TokensRefreshed{*fresh});
        return std::move(*fresh);
    }

    static std::string refresh_failed(const StravaError& e) {
        return "Token refresh failed: " + e.display() + ". Please reconnect Strava.";
    }

    void listing(const command::LoadActivities& c, bool more) {
        auto fetch = [&](const TokenResponse& t) {
            return client::activities::list_athlete_activities(StravaClient(t.access_token), c.page, c.per_page, c.after,
                                                               c.before);
        };
        auto failed = [&](std::string message, std::optional<std::uint16_t> status = std::nullopt,
                          std::optional<StravaError> error = std::nullopt) {
            send(event::ActivitiesLoadFailed{std::move(message), c.year, c.month, status, std::move(error)});
        };
        auto page = fetch(c.tokens);
        if (!page && page.error().kind == StravaError::Kind::TokenExpired) {
            if (!config) return failed("Token expired. Please reconnect Strava.");
            auto fresh = refresh(c.tokens);
            if (!fresh) return failed(refresh_failed(fresh.error()), fresh.error().status);
            page = fetch(*fresh);
        }
        if (!page) return failed(page.error().display(), page.error().status, page.error());
        if (more)
            send(event::ActivitiesPageLoaded{std::move(*page), c.page, c.year, c.month});
        else
            send(event::ActivitiesLoaded{std::move(*page), c.year, c.month});
    }

    void report(const LoadOutcome& outcome, std::int64_t activity_id) {
        if (outcome.kind == LoadOutcome::Kind::Cancelled) send(event::ActivityLoadCancelled{});
        if (outcome.kind == LoadOutcome::Kind::Failed)
            send(event::ActivityLoadFailed{outcome.message, outcome.error, activity_id,
                                           outcome.error ? outcome.error->status : std::nullopt});
    }

    void load_activity(const command::LoadActivity& c) {
        shared.cancel.exchange(false);
        const auto outcome = background::load_activity_with_efforts(c.activity_id, c.tokens, context());
        if (outcome.kind != LoadOutcome::Kind::TokenExpired) return report(outcome, c.activity_id);
        // Without a refresh the sign-in is over; so it is when the broker refuses one (its 401). A
        // broker out of reach or at fault ends nothing: the load can be asked again.
        if (!config)
            return send(
                event::ActivityLoadFailed{"Cannot refresh tokens - Strava configuration not available. Please reconnect Strava.",
                                          std::nullopt, c.activity_id, std::nullopt});
        auto fresh = refresh(c.tokens);
        if (!fresh) {
            const bool refused = fresh.error().kind == StravaError::Kind::TokenExpired;
            return send(event::ActivityLoadFailed{refresh_failed(fresh.error()),
                                                  refused ? std::nullopt : std::optional(fresh.error()), c.activity_id,
                                                  fresh.error().status});
        }
        const auto again = background::load_activity_with_efforts(c.activity_id, *fresh, context());
        // The new token was just granted: Strava turning it away is about this activity, not the sign-in.
        if (again.kind == LoadOutcome::Kind::TokenExpired)
            return send(event::ActivityLoadFailed{"Token expired immediately after refresh. Please reconnect Strava.",
                                                  again.error, c.activity_id, std::nullopt});
        report(again, c.activity_id);
    }

    void run(StravaCommand command) {
        log::event(log::Level::Debug, kTarget, "Running command", {{"command", describe(command)}});
        std::visit(
            [&](auto& c) {
                using C = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<C, command::StartOAuth>) {
                    oauth::SignInHooks hooks = options.sign_in;
                    hooks.waker = &shared.waker;
                    // Only shut-down ends the wait: a cancel left raised by an earlier load must not.
                    hooks.stopped = [this] { return !shared.running.load(); };
                    auto tokens = oauth::authorize_in_browser(c.config, hooks);
                    if (tokens)
                        send(event::OAuthCompleted{std::move(*tokens), std::nullopt});
                    else
                        send(event::OAuthCompleted{tokens.error().display(), tokens.error().status});
                } else if constexpr (std::is_same_v<C, command::LoadMoreActivities>) {
                    listing(c, true);
                } else if constexpr (std::is_same_v<C, command::LoadActivities>) {
                    listing(c, false);
                } else if constexpr (std::is_same_v<C, command::SyncAthleteFtp>) {
                    auto athlete = client::athlete::get_athlete(StravaClient(c.tokens.access_token));
                    if (athlete)
                        send(event::AthleteFtpLoaded{athlete->weight, athlete->ftp});
                    else
                        send(event::AthleteFtpFailed{"Failed to sync athlete profile: " + athlete.error().display(),
                                                     athlete.error().status});
                } else if constexpr (std::is_same_v<C, command::SyncAthleteProfile>) {
                    auto zones = client::athlete::get_athlete_zones(StravaClient(c.tokens.access_token));
                    if (!zones) {
                        log::event(log::Level::Debug, kTarget, "Failed to fetch Strava HR zones: " + zones.error().display(), {});
                        send(event::MaxHeartRateLoaded{std::nullopt});
                    } else {
                        send(event::MaxHeartRateLoaded{max_heart_rate_from_zones(*zones)});
                    }
                } else if constexpr (std::is_same_v<C, command::LoadActivity>) {
                    load_activity(c);
                } else if constexpr (std::is_same_v<C, command::EnrichProjectSegments>) {
                    shared.cancel.exchange(false);
                    report(background::enrich_project_segments(c.activity_id, c.segments, c.tokens, context()), c.activity_id);
                }
            },
            command);
    }
};

}  // namespace

void service_thread_main(std::shared_ptr<StravaService::Shared> shared, ServiceOptions options) {
    std::optional<StravaOAuthConfig> config;
    if (auto c = oauth_config()) config = std::move(*c);
    Worker worker{*shared, options, std::move(config)};
    while (shared->running) {
        RecvStatus status = RecvStatus::Ok;
        auto command = shared->commands.recv_timeout(std::chrono::milliseconds(100), &status);
        if (status == RecvStatus::Closed) break;
        if (!command) continue;
        if (std::holds_alternative<command::Shutdown>(*command)) break;
        if (std::holds_alternative<command::Cancel>(*command)) continue;
        worker.run(std::move(*command));
    }
    shared->commands.close();
    log::event(log::Level::Info, kTarget, "[SERVICE] Strava service stopped", {});
}

}  // namespace corvanta::strava
