#include "core/text_probe.h"

#include <atomic>
#include <utility>

namespace corvanta::text_probe {

namespace {
// Process-wide, not per thread: a look may lay out its texts on a worker of its own. Only checks
// set it, one at a time.
std::atomic<Probe*> probe{nullptr};
}  // namespace

Probe* current() { return probe.load(); }

Scope::Scope(Probe& p) : before_(probe.exchange(&p)) {}

Scope::~Scope() { probe = before_; }

}  // namespace corvanta::text_probe
