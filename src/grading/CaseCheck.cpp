/*
 * Compares the machine after a run with what a test case expects and reports the first mismatch.
 * find_failed_check looks at the ending first, then the integer registers, the float registers,
 * sp, memory and the screen, and returns at the first failure. An empty FailedCheck means that all
 * of them held. One with a problem text means that a value or address could not be resolved, so
 * nothing was compared. Expectations of "unchanged" are measured against the values kept in the
 * PreparedCase.
 */
#include "grading/CaseCheck.h"

#include <cmath>
#include <cstring>

#include "assembler/Assembler.h"
#include "machine/CPU.h"
#include "runner/InstructionText.h"
#include "runner/RunReport.h"

namespace {
std::string register_name(int n, bool is_float) {
  // Register 2 is "C" as an integer register and "FC" as a float one.
  return std::string(is_float ? "F" : "") + static_cast<char>('A' + n);
}

// With no ending stated, a subroutine must return, while a program may stop at either the end or
// the exit instruction. An expected error code of 0 accepts any machine error. expected_end words
// the same cases, so a change here needs one there.
bool end_matches(const CaseExpect& expect, bool subroutine, const RunResult& result) {
  if (!expect.ended) {
    return subroutine
               ? result.end == RunEnd::kReturn
               : result.end == RunEnd::kEndInstruction || result.end == RunEnd::kExitInstruction;
  }
  switch (*expect.ended) {
    case CaseEnd::kEnd:
      return result.end == RunEnd::kEndInstruction;
    case CaseEnd::kExit:
      return result.end == RunEnd::kExitInstruction;
    case CaseEnd::kReturn:
      return result.end == RunEnd::kReturn;
    case CaseEnd::kStepLimit:
      return result.end == RunEnd::kStepLimit;
    case CaseEnd::kMachineError:
      return result.end == RunEnd::kMachineError &&
             (expect.error_code == 0 || expect.error_code == result.error_code);
  }
  return false;
}

std::string expected_end(const CaseExpect& expect, bool subroutine) {
  if (!expect.ended) {
    return subroutine ? "a return from the subroutine" : "the end or exit instruction";
  }
  switch (*expect.ended) {
    case CaseEnd::kEnd:
      return "the end instruction";
    case CaseEnd::kExit:
      return "the exit instruction";
    case CaseEnd::kReturn:
      return "a return from the subroutine";
    case CaseEnd::kStepLimit:
      return "the step limit";
    case CaseEnd::kMachineError:
      return expect.error_code ? "machine error " + std::to_string(expect.error_code)
                               : "a machine error";
  }
  return "";
}

std::string float_words(float value) {
  return float_text(value);
}

bool float_matches(float actual, double expected, double tolerance) {
  // The expected value is narrowed to float first: 0.1 as a double differs from 0.1 stored in a
  // register and would never match exactly. With a tolerance the difference is taken in double and
  // the limit itself still passes. A NaN matches in neither case.
  if (tolerance == 0) return actual == static_cast<float>(expected);
  return std::fabs(static_cast<double>(actual) - expected) <= tolerance;
}

std::string float_expectation(double value, double tolerance) {
  std::string text = float_words(static_cast<float>(value));
  if (tolerance > 0) text += " (within " + float_words(static_cast<float>(tolerance)) + ")";
  return text;
}

int read_int(const CPU& cpu, int address) {
  int value;
  // Copied byte by byte because the address need not be a multiple of 4. The caller must make sure
  // that all four bytes lie in memory.
  std::memcpy(&value, cpu.memory + address, sizeof value);
  return value;
}

float read_float(const CPU& cpu, int address) {
  float value;
  std::memcpy(&value, cpu.memory + address, sizeof value);
  return value;
}

// Text as a string in the suite: printable ASCII as is, other bytes escaped.
std::string quoted(const std::string& bytes) {
  std::string text = "\"";
  for (const char c : bytes) {
    // Taken as unsigned so that bytes from 128 up are escaped with two digits, such as \xe9,
    // instead of as a negative number.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (byte >= 32 && byte < 127) {
      text += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      text += escape;
    }
  }
  return text + "\"";
}

FailedCheck failed(const std::string& check, const std::string& expected, const std::string& got) {
  return FailedCheck{check, expected, got, ""};
}

FailedCheck unchecked(const std::string& check, const std::string& problem) {
  // The problem text alone is set, and Words() prints it in place of the expected and actual
  // values.
  return FailedCheck{check, "", "", problem};
}

// A register or sp against a number, a label's address, or its value before the run.
FailedCheck integer_failure(const std::string& what, const IntegerExpectation& wanted, int before,
                            int actual, const Assembler& assembler) {
  // Holds the value from before the run, which stays the wanted one for "unchanged"; otherwise
  // resolve_value replaces it.
  int value = before;
  std::string problem;
  if (!wanted.unchanged && !resolve_value(wanted.value, assembler, &value, &problem)) {
    return unchecked(what, problem);
  }
  if (actual == value) return {};
  std::string expected = std::to_string(value);
  if (wanted.unchanged) {
    expected += " (unchanged)";
  } else if (!wanted.value.label.empty()) {
    // A label is shown with the number it resolved to, so the reader can compare it with the
    // actual value.
    expected = address_words(wanted.value) + " (" + expected + ")";
  } else {
    expected = std::to_string(wanted.value.offset);
  }
  return failed(what, expected, std::to_string(actual));
}

FailedCheck memory_failure(const MemoryItem& item, const Assembler& assembler, const CPU& cpu) {
  int address = 0;
  std::string problem;
  // The comparisons below do not check their own upper bound, so they rely on this call, which is
  // given the item's whole length.
  if (!resolve_address(item.at, assembler, item.Length(), &address, &problem)) {
    return unchecked(item.key + ".at", problem);
  }
  switch (item.kind) {
    case MemoryItem::Kind::kBytes:
      for (size_t i = 0; i < item.integers.size(); ++i) {
        const int actual = cpu.memory[address + i];
        // Only the low eight bits count, so an expected -1 matches a byte of 255, while the
        // message still shows -1 as it was written.
        const int expected = static_cast<int>(item.integers[i] & 0xFF);
        if (actual != expected) {
          return failed("byte at " + address_words(item.at, static_cast<long long>(i)),
                        std::to_string(item.integers[i]), std::to_string(actual));
        }
      }
      break;
    case MemoryItem::Kind::kIntegers:
      for (size_t i = 0; i < item.integers.size(); ++i) {
        const int actual = read_int(cpu, address + 4 * static_cast<int>(i));
        // Reduced to 32 bits, so 4294967295 and -1 both match a word with all its bits set.
        if (actual != static_cast<int>(static_cast<unsigned>(item.integers[i]))) {
          return failed("memory at " + address_words(item.at, 4 * static_cast<long long>(i)),
                        std::to_string(item.integers[i]), std::to_string(actual));
        }
      }
      break;
    case MemoryItem::Kind::kFloats:
      for (size_t i = 0; i < item.floats.size(); ++i) {
        const float actual = read_float(cpu, address + 4 * static_cast<int>(i));
        if (!float_matches(actual, item.floats[i], item.tolerance)) {
          return failed("float at " + address_words(item.at, 4 * static_cast<long long>(i)),
                        float_expectation(item.floats[i], item.tolerance), float_words(actual));
        }
      }
      break;
    case MemoryItem::Kind::kString: {
      // The closing zero byte is part of the comparison: for "AB" three bytes must match, so "ABC"
      // in memory fails.
      const std::string expected = item.text + std::string(1, '\0');
      if (std::memcmp(cpu.memory + address, expected.data(), expected.size()) == 0) break;
      // What is there: up to the first zero byte, or a little past the expected length.
      std::string actual;
      // For "AB" at most 3 + 16 = 19 bytes are shown, which keeps the message short when no zero
      // byte follows; the loop also stops at the end of memory.
      const long long longest = static_cast<long long>(expected.size()) + 16;
      for (long long i = 0; i < longest && address + i < CPU::kMemorySize; ++i) {
        const char c = static_cast<char>(cpu.memory[address + i]);
        if (c == '\0') break;
        actual += c;
      }
      return failed("string at " + address_words(item.at), quoted(item.text),
                    quoted(actual) + (actual == item.text ? " not followed by a zero byte" : ""));
    }
    case MemoryItem::Kind::kAscending:
      // Each word is compared with the one before it, so a count of 0 or 1 passes. Equal
      // neighbours pass too: 3, 3, 5 is ascending, while 3, 5, 4 fails at offset 8 with "at least
      // 5".
      for (long long i = 1; i < item.count; ++i) {
        const int before = read_int(cpu, address + 4 * static_cast<int>(i - 1));
        const int actual = read_int(cpu, address + 4 * static_cast<int>(i));
        if (actual < before) {
          return failed("memory at " + address_words(item.at, 4 * i),
                        "at least " + std::to_string(before) + " (ascending order)",
                        std::to_string(actual));
        }
      }
      break;
  }
  return {};
}
}  // namespace

std::string FailedCheck::Words() const {
  // The problem comes first because such a result has no expected or actual text to print. A
  // result without a check name gives no words at all.
  if (!problem.empty()) return check + ": " + problem;
  if (check.empty()) return "";
  return check + ": expected " + expected + ", got " + got;
}

FailedCheck find_failed_check(const SuiteCase& one, const Assembler& assembler, const CPU& cpu,
                              const PreparedCase& prepared, const RunResult& result) {
  const CaseExpect& expect = one.expect;
  // A return address of 0 or more marks a case that calls a subroutine; a negative one marks a
  // whole program.
  const bool subroutine = prepared.return_address >= 0;
  // The ending comes before the state, so a run that stopped in the wrong way is reported as that
  // and not by the values it happened to leave.
  if (!end_matches(expect, subroutine, result)) {
    return failed("ended", expected_end(expect, subroutine), end_sentence(result, one.max_steps));
  }
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    if (!expect.registers[n]) continue;
    const FailedCheck failure =
        integer_failure("register " + register_name(n, false), *expect.registers[n],
                        prepared.int_registers[n], cpu.int_registers[n], assembler);
    if (failure.Failed()) return failure;
  }
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    if (!expect.float_registers[n]) continue;
    const FloatExpectation& wanted = *expect.float_registers[n];
    const float actual = cpu.float_registers[n];
    if (wanted.unchanged) {
      const float before = prepared.float_registers[n];
      // Compares bits, not values: a NaN left alone counts as unchanged, while 0 turned into -0
      // counts as changed.
      if (std::memcmp(&actual, &before, sizeof actual) != 0) {
        return failed("register " + register_name(n, true), float_words(before) + " (unchanged)",
                      float_words(actual));
      }
    } else if (!float_matches(actual, wanted.value, wanted.tolerance)) {
      return failed("register " + register_name(n, true),
                    float_expectation(wanted.value, wanted.tolerance), float_words(actual));
    }
  }
  if (expect.sp) {
    const FailedCheck failure = integer_failure("sp", *expect.sp, prepared.sp, cpu.sp, assembler);
    if (failure.Failed()) return failure;
  }
  for (const MemoryItem& item : expect.memory) {
    const FailedCheck failure = memory_failure(item, assembler, cpu);
    if (failure.Failed()) return failure;
  }
  if (!expect.screen_rows.empty()) {
    // The screen is read once for all rows, and only when a case expects some. Each row number
    // indexes the lines directly, so it must be one that screen_lines returns.
    const std::vector<std::string> lines = screen_lines(cpu);
    for (const auto& row : expect.screen_rows) {
      if (lines[row.first] != row.second) {
        return failed("screen row " + std::to_string(row.first), quoted(row.second),
                      quoted(lines[row.first]));
      }
    }
  }
  return {};
}
