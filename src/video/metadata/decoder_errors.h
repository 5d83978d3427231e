#pragma once
// FFmpeg's log, taken back for the program: its decoders' errors reach the library_errors watches
// and counters, and every message then goes on to the program's own callback (its log bridge), or
// is printed as FFmpeg prints it where the program set none. libmpv takes FFmpeg's log for itself
// when its first player starts; the player takes it back right after.

namespace corvanta::video {

// Installs the callback. Cheap; called again wherever another library may have taken it.
void take_back_ffmpeg_log();

}  // namespace corvanta::video
