/*
 * Fills in all three acceptance fields together, so the flag, the time and the terms version
 * describe the same act.
 */
#include "preferences/legal_acceptance.h"

#include <chrono>
#include <ratio>

namespace corvanta::preferences {

void accept_terms(LegalAcceptance& legal) {
    using Tick = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    legal.accepted = true;
    // Floor cuts to whole 100 ns ticks, so the stored time is never later than the clock reading.
    legal.accepted_at = std::chrono::floor<Tick>(std::chrono::system_clock::now());
    legal.accepted_version = std::string(kLegalVersion);
}

}  // namespace corvanta::preferences
