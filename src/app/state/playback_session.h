#pragma once
// The preview's playback: the player and the next and retired ones, what opens them, the picture
// shown, the seeks under way, the audio settings and the decode errors of this run.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/player/video_player.h"
#include "app/steps/np_calculator.h"
#include "timeline/clip.h"

namespace corvanta::app {

enum class DecodeErrorKind : std::uint8_t {
    UnsupportedCodec,
    CorruptContainer,
    MissingMoov,
    IoError,
    FormatNegotiation,
    Unknown
};

// The video decode errors of this run, summed up in one event when the program closes.
struct DecodeErrorStats {
    std::uint32_t total = 0;
    std::optional<DecodeErrorKind> first_kind;
    std::optional<std::string> first_container;  // the first failing file's extension
    std::chrono::steady_clock::time_point session_start{};
    std::optional<std::chrono::steady_clock::time_point> first_error, last_error;
};

enum class PlaybackState : std::uint8_t { Stopped, Playing, Paused };

// The playhead seeks of the preview player: the one in flight and the latest scrub target.
struct PreviewSeek {
    bool in_flight = false;
    bool coarse = false;
    std::optional<double> in_flight_target;
    std::optional<double> pending_target;
    bool resume_after = false;
    // Where the data of a file cut short ends (its media time), once a seek found that end.
    struct ReadableEnd {
        std::filesystem::path path;
        std::optional<double> media_time;
    };
    std::optional<ReadableEnd> readable_end;
};

struct PlaybackSession {
    std::optional<VideoPlayer> player;
    PlaybackState state = PlaybackState::Stopped;
    float audio_volume = 1.0f;
    bool audio_muted = false;
    std::chrono::steady_clock::time_point last_overlay_refresh{};
    // The live normalized power of a ride without its precomputed series, built up while playing.
    NpCalculator np_calculator;
    DecodeErrorStats decode_error_stats;
    std::optional<VideoPlayer> next_player;
    std::optional<timeline::ClipId> next_player_clip;
    std::optional<VideoPlayer> retired_player;
    PlayerOpener open_player;  // the program's player; tests script their own
    bool software_decode = false;
    SharedVideoFrame current_video_frame;
    PreviewSeek seek;
    bool is_scrubbing = false;
};

}  // namespace corvanta::app
