#pragma once

#include <chrono>

// The steady clock in seconds, for pacing the run and the frames: only differences mean anything.
inline double seconds_now() {
  using std::chrono::duration;
  using std::chrono::steady_clock;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
