#pragma once

#include <optional>
#include <string>
#include <vector>

#include "machine/CPU.h"

// A test suite for Zib programs: cases, each with the machine state a run starts from and the
// results it must reach. docs/grading.md describes the file a teacher writes.

// An address as a suite writes it: a number, or a label of the program with an offset
// (":data", ":data+8", ":data-4").
struct SuiteAddress {
  std::string label;     // with its ':'; empty for a plain number
  long long offset = 0;  // the address itself when there is no label
  int line = 0;          // where the suite writes it
  int column = 0;
};

// The address as the suite would write it, moved on by extra bytes: ":data+8", "2004".
std::string address_words(const SuiteAddress& address, long long extra = 0);

// Values at a place in memory: written before the run, or expected after it.
struct MemoryItem {
  enum class Kind { kBytes, kIntegers, kFloats, kString, kAscending };
  std::string key;  // where the suite says it, e.g. "expect.memory[2]"
  SuiteAddress at;
  Kind kind = Kind::kBytes;
  std::vector<long long> integers;  // bytes or 32-bit integers
  std::vector<double> floats;
  std::string text;          // a string; a zero byte follows it in memory
  long long count = 0;       // integers in ascending order
  double tolerance = 0;      // for floats: how far from the value a result may lie
  long long Length() const;  // the bytes it covers
};

// Memory filled with a reproducible pseudo-random pattern before the other setup.
struct RandomFill {
  std::string key;
  SuiteAddress at;
  long long length = 0;
  unsigned long long seed = 0;
};

struct CaseSetup {
  // A register's value may be a label's address: {"A": ":list"}.
  std::optional<SuiteAddress> registers[CPU::kRegisterCount];
  std::optional<double> float_registers[CPU::kRegisterCount];
  std::vector<RandomFill> random_fill;
  std::vector<MemoryItem> memory;
  // Where the run starts: the program's start when empty, else a subroutine called with a
  // return address that ends the case when it returns.
  std::optional<SuiteAddress> start;
};

struct IntegerExpectation {
  bool unchanged = false;  // the value the run started with
  SuiteAddress value;      // a number, or a label's address
};

struct FloatExpectation {
  bool unchanged = false;
  double value = 0;
  double tolerance = 0;  // 0: equal as single-precision floats
};

// How a run may end; the same words as the runner's JSON report uses. A suite cannot expect a
// run to end by the clock: that would depend on the machine that grades.
enum class CaseEnd { kEnd, kExit, kReturn, kStepLimit, kMachineError };

struct CaseExpect {
  std::optional<IntegerExpectation> registers[CPU::kRegisterCount];
  std::optional<FloatExpectation> float_registers[CPU::kRegisterCount];
  std::vector<MemoryItem> memory;
  // Screen rows, trailing blanks trimmed as the runner shows them; a whole screen lists all 25.
  std::vector<std::pair<int, std::string>> screen_rows;
  // Unset: the run must end normally (end or exit; return for a subroutine).
  std::optional<CaseEnd> ended;
  int error_code = 0;  // with ended machine_error: the code it must be, 0 for any
  std::optional<IntegerExpectation> sp;
};

struct SuiteCase {
  std::string name;
  std::string description;  // for the student: what the case tries
  // A hidden case's setup and expected values stay out of what a student sees (the feedback
  // files, the course platforms' results); the teacher's reports keep them.
  bool hidden = false;
  double points = 1;
  long long max_steps = 0;
  // Seconds the run may take; the suite's default unless the case sets its own.
  double time_limit = 0;
  bool own_time_limit = false;
  int line = 0;  // where the case starts in the suite file
  CaseSetup setup;
  CaseExpect expect;
};

struct Suite {
  static constexpr long long kDefaultMaxSteps = 1000000;
  static constexpr double kDefaultTimeLimit = 10;
  static constexpr double kLongestTimeLimit = 3600;
  std::string path;
  std::string title;
  std::vector<SuiteCase> cases;
  double MaxPoints() const;
  // The case with this name, or null.
  const SuiteCase* Find(const std::string& name) const;
};

const char* case_end_name(CaseEnd end);

// A sum of points as every report prints it. Points come in thousandths, so the sum is rounded
// to those: 0.1 + 0.2 is 0.3, not 0.30000000000000004.
double rounded_points(double points);

// Reads a suite from its text; path names it in messages. On failure returns false with one
// message that names the file, the line, the case and the key.
bool parse_suite(const std::string& text, const std::string& path, Suite* suite,
                 std::string* error);
// Gives every case that sets no time limit of its own this one, in seconds.
void set_default_time_limit(Suite* suite, double seconds);

// Reads the suite file at path.
bool load_suite(const std::string& path, Suite* suite, std::string* error);
