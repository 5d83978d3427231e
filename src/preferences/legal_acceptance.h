#pragma once
// Recording the user's acceptance of the terms.
#include "preferences/app_preferences.h"

namespace corvanta::preferences {

// Accepted now (system clock, 100 ns steps), for the current terms version; a second call keeps
// the later time.
void accept_terms(LegalAcceptance& legal);

}  // namespace corvanta::preferences
