#pragma once
// What the update dialog shows, and the events the updater's threads send to the UI thread.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace corvanta::app {

namespace update_status {
struct Idle {};
struct Checking {};
struct UpToDate {};
struct Available {
    std::string version;
    std::optional<std::string> release_notes;
};
struct Downloading {
    std::uint8_t percent = 0;  // 0..100
};
struct Ready {
    std::string version;
};
struct Error {
    std::string message;
};
}  // namespace update_status

using UpdateStatus = std::variant<update_status::Idle, update_status::Checking, update_status::UpToDate, update_status::Available,
                                  update_status::Downloading, update_status::Ready, update_status::Error>;

// The poll timer runs only while the updater works.
[[nodiscard]] inline bool updater_busy(const UpdateStatus& s) {
    return std::holds_alternative<update_status::Checking>(s) || std::holds_alternative<update_status::Downloading>(s);
}

}  // namespace corvanta::app

namespace corvanta::app::updater {

// A release found in the feed. `payload` is the update library's own description, opaque here.
struct ReleaseDescriptor {
    std::string version;
    std::string notes;  // empty when the release has none
    std::string payload;
};

namespace event {
struct UpToDate {};
struct Available {
    std::string version;
    std::optional<std::string> release_notes;  // absent when the release has empty notes
};
struct UpdateFound {
    ReleaseDescriptor release;
};
struct DownloadProgress {
    std::uint8_t percent = 0;  // 0..100
};
struct Downloaded {
    std::string version;
};
struct Failed {
    std::string message;
};
}  // namespace event

using UpdaterEvent = std::variant<event::UpToDate, event::Available, event::UpdateFound, event::DownloadProgress,
                                  event::Downloaded, event::Failed>;

}  // namespace corvanta::app::updater
