#pragma once
// A RaceBox recording of four one-minute laps at 1 Hz: 30 m/s turning 6 degrees a second, braking
// at 0.4 g and leaning 35.4 degrees left. `degrees_per_second` sets how far the position moves.
#include <fmt/format.h>
#include <string>

namespace corvanta::testing {

inline std::string racebox_laps_recording(double degrees_per_second) {
    std::string text =
        "Format,RaceBox CSV\r\nTrack,Test Ring\r\nLaps,4\r\n\r\n"
        "Lap 1,60.0,sectors,20.0,19.5,20.5\r\n"
        "Lap 2,59.0,sectors,19.6,19.8,19.6\r\n"
        "Lap 3,61.0,sectors,20.1,20.4,20.5\r\n"
        "Lap 4,60.5,sectors,20.0,20.0,20.5\r\n"
        "Record,Time,Lap,Speed (km/h),Latitude,Longitude,Altitude,G Force X,Heading,Lean Angle\r\n";
    for (int t = 0; t < 240; ++t)
        text += fmt::format("{},{},{},108,{:.6f},{:.6f},100,0.4,{},-35.4\r\n", t + 1, 1714550000 + t, t / 60 + 1,
                            50.0 + t * degrees_per_second, 6.0 + t * degrees_per_second, (t * 6) % 360);
    return text;
}

}  // namespace corvanta::testing
