#pragma once

#include <ostream>
#include <string>
#include <vector>

// Paths that name no ordinary program file, each of which once made a reader block, spin or
// read for long: they must be refused at once, with words that say why.
enum class Hostile {
  kFifo,        // a FIFO that no one writes to
  kDevZero,     // endless zero bytes
  kDevUrandom,  // endless random bytes
  kDirectory,
  kSocket,
  kSparse2G,      // 2 GiB of which nothing is on disk
  kTenMegabytes,  // a real file, ten times the limit
  kUnreadable,    // mode 000: only a user who may override permissions reads it
  kSymlinkLoop,   // two links pointing at each other
};

struct HostileCase {
  const char* name;
  Hostile kind;
  std::string reason;  // the words of the refusal, after the path
};

inline void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<HostileCase>& hostile_cases();

// Makes the file in folder (a device is named, not made) and returns its path.
std::string make_hostile_file(Hostile kind, const std::string& folder);

// Ends the process with a message when a step takes longer than seconds, for steps that used to
// block for ever: a hang then fails its test instead of stalling the whole suite.
class HangWatchdog {
 public:
  HangWatchdog(const std::string& what, unsigned seconds);
  ~HangWatchdog();
  HangWatchdog(const HangWatchdog&) = delete;
  HangWatchdog& operator=(const HangWatchdog&) = delete;
};
