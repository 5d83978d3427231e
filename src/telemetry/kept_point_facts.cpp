#include "telemetry/kept_point_facts.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include "telemetry/track.h"

namespace corvanta::telemetry::kept_facts {

namespace {

struct Facts {
    std::shared_ptr<const std::vector<TelemetryPoint>> buffer;
    std::optional<std::uint64_t> hash;
    std::optional<TrackSummary> summary;
};

constexpr std::size_t kMaxKept = 64;

class Kept {
public:
    // The fact `field` of the buffer: kept, or worked out by `compute` (outside the lock, so other
    // threads look up other buffers meanwhile) and kept.
    template <class T, class Compute>
    T get(const PointBuffer& points, std::optional<T> Facts::*field, Compute compute) {
        auto buffer = points.share();
        if (!buffer || buffer->size() < kKeptFrom) return compute(buffer ? *buffer : std::vector<TelemetryPoint>{});
        {
            std::lock_guard lock(mutex_);
            // Only these facts hold it: no track has these samples any more.
            std::erase_if(kept_, [](const Facts& f) { return f.buffer.use_count() == 1; });
            for (const Facts& f : kept_)
                if (f.buffer == buffer && f.*field) return *(f.*field);
        }
        T value = compute(*buffer);
        std::lock_guard lock(mutex_);
        auto it = std::find_if(kept_.begin(), kept_.end(), [&](const Facts& f) { return f.buffer == buffer; });
        if (it == kept_.end()) {
            if (kept_.size() >= kMaxKept) kept_.erase(kept_.begin());
            kept_.push_back({std::move(buffer), {}, {}});
            it = std::prev(kept_.end());
        }
        (*it).*field = value;
        return value;
    }

    void forget() {
        std::lock_guard lock(mutex_);
        kept_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<Facts> kept_;  // guarded by mutex_
};

Kept& kept() {
    static Kept k;
    return k;
}

}  // namespace

std::uint64_t hash(const PointBuffer& points, HashOf compute) { return kept().get(points, &Facts::hash, compute); }

TrackSummary summary(const PointBuffer& points, SummaryOf compute) { return kept().get(points, &Facts::summary, compute); }

void forget() { kept().forget(); }

}  // namespace corvanta::telemetry::kept_facts
