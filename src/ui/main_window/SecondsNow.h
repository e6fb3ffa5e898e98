#pragma once

#include <chrono>

// A fast run presents the window at the display's refresh rate.
constexpr double kFramePeriod = 1.0 / 60.0;

// The steady clock in seconds, for pacing the run and the frames: only differences mean anything.
inline double seconds_now() {
  using std::chrono::duration;
  using std::chrono::steady_clock;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
