#pragma once
// The Strava handlers against a service whose channels the test holds.
#include <limits>

#include "app/handlers/strava.h"
#include "app/handlers/strava/strava_internal.h"
#include "app/project_io/apply_project.h"
#include "strava_app_fixture.h"

namespace corvanta::app::strava_testing {

namespace hs = handlers::strava;
namespace ev = cs::event;

class StravaHandlers : public StravaAppTest {
protected:
    FakeService fake;
    AppState s = connected_with(fake.service);

    // The (year, month) of every page request sent, in order.
    std::vector<std::pair<std::int32_t, std::uint32_t>> requested_months() {
        std::vector<std::pair<std::int32_t, std::uint32_t>> out;
        for (const auto& c : fake.commands())
            if (const auto* l = std::get_if<cs::command::LoadActivities>(&c)) out.emplace_back(l->year, l->month);
        return out;
    }
    void handle(cs::StravaEvent e) { hs::progress::handle_strava_event(s, std::move(e)); }
};

}  // namespace corvanta::app::strava_testing
