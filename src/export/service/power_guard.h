#pragma once
// Keeps the machine from sleeping while an export runs: a logind sleep inhibitor over D-Bus,
// held from acquire to release. Never fails: problems are logged and the export goes on.
#include <memory>
#include <optional>

#include "core/result.h"

namespace corvanta::export_::service::power_guard {

// The system calls behind the guard (replaceable in tests).
class PowerPlatform {
public:
    virtual ~PowerPlatform() = default;
    // Takes a sleep inhibitor; its handle (a file descriptor for logind) or an error text.
    virtual Result<int> inhibit_sleep() = 0;
    virtual Status release_inhibitor(int handle) = 0;
};

// logind on the system bus ("sleep:idle", mode "block").
std::shared_ptr<PowerPlatform> logind_power_platform();

class PowerGuard {
public:
    static PowerGuard acquire(std::shared_ptr<PowerPlatform> platform);
    PowerGuard(PowerGuard&& o) noexcept;
    PowerGuard& operator=(PowerGuard&&) = delete;
    PowerGuard(const PowerGuard&) = delete;
    PowerGuard& operator=(const PowerGuard&) = delete;
    ~PowerGuard() { release(); }

    // Releases once; later calls do nothing.
    void release();
    [[nodiscard]] bool active() const { return active_; }

private:
    explicit PowerGuard(std::shared_ptr<PowerPlatform> platform) : platform_(std::move(platform)) {}
    std::shared_ptr<PowerPlatform> platform_;
    std::optional<int> handle_;
    bool active_ = false;
};

}  // namespace corvanta::export_::service::power_guard
