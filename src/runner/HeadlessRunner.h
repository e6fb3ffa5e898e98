#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assembler/Assembler.h"
#include "machine/CPU.h"

class InstructionTracer;

// How a headless run came to its end.
// kOutputFailed: the trace could not be written, so the run stopped there, its purpose lost.
// kTimeLimit: the run took longer than the seconds it was given.
enum class RunEnd {
  kEndInstruction,
  kExitInstruction,
  kMachineError,
  kStepLimit,
  kReturn,
  kOutputFailed,
  kTimeLimit
};

struct RunResult {
  RunEnd end = RunEnd::kEndInstruction;
  long long instructions = 0;  // executed, the one that failed included, end not counted
  int error_code = 0;          // the machine's error code, 0 when none
  int error_pc = 0;            // address of the instruction at which the error arose
  std::string error_check;     // which check failed, in words
  double time_limit = 0;       // the seconds a run ended by the clock was given
};

// The simulator's machine and assembler with no window attached: the same code the window drives,
// run as fast as it goes.
class HeadlessRunner {
 public:
  static constexpr long long kDefaultMaxSteps = 100000000;

  HeadlessRunner();

  // Assembles the text into the machine. The assembler's messages are kept in messages().
  bool Assemble(const std::string& source);
  // Runs the assembled program from its start until end, exit, an error, or max_steps
  // instructions. The tracer, when given, sees every instruction.
  RunResult Run(long long max_steps, InstructionTracer* tracer = nullptr);
  // Runs from the machine's present state, which the caller has set up, without initialising
  // it. With a return address, a ret that jumps there ends the run (RunEnd::kReturn): a
  // subroutine called from outside the program has returned.
  RunResult Continue(long long max_steps, int return_address = -1);
  // The same, ended by the clock as well: after time_limit seconds (0: no limit) the run ends
  // with RunEnd::kTimeLimit. The clock is read once every kStepsPerClockReading instructions, so
  // it costs nothing measurable and a run overshoots its time by well under a millisecond.
  RunResult ContinueFor(long long max_steps, double time_limit, int return_address = -1);
  static constexpr long long kStepsPerClockReading = 1 << 16;

  const std::vector<std::string>& messages() const { return messages_; }
  // The assembly's warnings, one a line, in the order of the program's text.
  std::vector<std::string> warnings() const;
  const CPU& cpu() const { return *cpu_; }
  CPU& machine() { return *cpu_; }
  const Assembler& assembler() const { return *assembler_; }

 private:
  static void collect_message(const char* message, void* runner);
  template <bool kTraced, bool kWatchReturn>
  RunResult RunLoop(long long max_steps, InstructionTracer* tracer, int return_address);
  bool NextIsEnd() const;
  RunResult Finish(RunEnd end, long long instructions, int pc_before) const;

  std::unique_ptr<CPU> cpu_;
  std::unique_ptr<Assembler> assembler_;  // large tables: kept on the heap
  std::vector<std::string> messages_;
};

// Which check of the machine failed, in the words of the machine's table of checks, and the label
// behind its address when that is a label operand the assembler never filled in.
std::string describe_machine_error(const CPU& cpu, const Assembler& assembler);

// True when the address lies inside the loaded program, where the machine fetches instructions.
bool inside_program(const CPU& cpu, int address);
