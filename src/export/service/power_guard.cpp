/*
 * Asks logind to block sleep and idle and keeps the file descriptor it answers with, since the
 * lock lasts as long as that descriptor is open. PowerGuard::acquire gets the handle through the
 * platform it is given, and release, run by the destructor at the latest, hands it back to the
 * same platform once. Errors travel up as text in Result or Status and end as log warnings.
 */
#include "export/service/power_guard.h"

#include <cerrno>
#include <cstring>
#include <dbus/dbus.h>
#include <string>
#include <unistd.h>

#include "core/log.h"

namespace corvanta::export_::service::power_guard {

namespace {

constexpr std::string_view kTarget = "corvanta::export::service::power_guard::platform";

class LogindPowerPlatform final : public PowerPlatform {
public:
    Result<int> inhibit_sleep() override {
        DBusError err;
        dbus_error_init(&err);
        // err.message belongs to err, so each path below copies the text into a string before
        // calling this.
        auto free_error = [&] { dbus_error_free(&err); };

        // A private connection may be closed by its user, which libdbus forbids for the shared
        // one; it needs both the close and the unref.
        DBusConnection* conn = dbus_bus_get_private(DBUS_BUS_SYSTEM, &err);
        if (conn == nullptr) {
            std::string text = dbus_error_is_set(&err) ? err.message : "no system bus";
            free_error();
            return fail(text);
        }
        // By default libdbus ends the whole process when a bus connection is lost, which would
        // take the export down.
        dbus_connection_set_exit_on_disconnect(conn, FALSE);
        auto close_conn = [&] {
            dbus_connection_close(conn);
            dbus_connection_unref(conn);
        };

        DBusMessage* msg = dbus_message_new_method_call("org.freedesktop.login1", "/org/freedesktop/login1",
                                                        "org.freedesktop.login1.Manager", "Inhibit");
        if (msg == nullptr) {
            close_conn();
            return fail("out of memory");
        }
        const char* what = "sleep:idle";
        const char* who = "Corvanta";
        const char* why = "Exporting a video";
        const char* mode = "block";
        dbus_message_append_args(msg, DBUS_TYPE_STRING, &what, DBUS_TYPE_STRING, &who, DBUS_TYPE_STRING, &why, DBUS_TYPE_STRING,
                                 &mode, DBUS_TYPE_INVALID);
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(conn, msg, 2000, &err);
        dbus_message_unref(msg);
        if (reply == nullptr) {
            std::string text = dbus_error_is_set(&err) ? err.message : "no reply from logind";
            free_error();
            close_conn();
            return fail(text);
        }
        int fd = -1;
        // libdbus hands out a duplicate of the descriptor, so fd outlives the reply and the
        // connection and belongs to the caller.
        const bool got = dbus_message_get_args(reply, &err, DBUS_TYPE_UNIX_FD, &fd, DBUS_TYPE_INVALID);
        dbus_message_unref(reply);
        std::string text = got ? "" : (dbus_error_is_set(&err) ? err.message : "unexpected reply");
        free_error();
        close_conn();
        if (!got || fd < 0) return fail(text);
        return fd;
    }

    Status release_inhibitor(int handle) override {
        if (::close(handle) != 0) return fail(std::strerror(errno));
        return ok();
    }
};

}  // namespace

std::shared_ptr<PowerPlatform> logind_power_platform() { return std::make_shared<LogindPowerPlatform>(); }

// A moved-from optional still holds its number, so the source is reset and made inactive;
// otherwise its destructor would close the same descriptor a second time.
PowerGuard::PowerGuard(PowerGuard&& o) noexcept : platform_(std::move(o.platform_)), handle_(o.handle_), active_(o.active_) {
    o.handle_.reset();
    o.active_ = false;
}

PowerGuard PowerGuard::acquire(std::shared_ptr<PowerPlatform> platform) {
    PowerGuard guard(std::move(platform));
    // Active means not yet released, not that sleep is blocked: it is set without a platform and
    // after a failed request too.
    guard.active_ = true;
    if (!guard.platform_) return guard;
    Result<int> h = guard.platform_->inhibit_sleep();
    if (h) {
        guard.handle_ = *h;
        log::info(kTarget, "acquired logind idle system sleep inhibitor for export");
    } else {
        log::warn(kTarget, "failed to prevent idle system sleep during export: {}", h.error().message);
    }
    return guard;
}

void PowerGuard::release() {
    if (!active_) return;
    active_ = false;
    if (platform_ && handle_) {
        Status s = platform_->release_inhibitor(*handle_);
        if (!s) log::warn(kTarget, "failed to release idle system sleep inhibitor after export: {}", s.error().message);
    }
    handle_.reset();
}

}  // namespace corvanta::export_::service::power_guard
