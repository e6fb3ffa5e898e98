/*
 * Assembles a program's text into a machine and steps that machine until something ends the run,
 * then reports why it stopped and how many instructions it took. The methods share one machine and
 * one assembler: Assemble fills the machine, Run initialises it and loops, while Continue and
 * ContinueFor loop from the state it is already in. Each run's result is built by Finish, which
 * adds the machine's error details when an error ended it. Those details look up labels in the
 * assembler, so it must still hold the program being run.
 */
#include "runner/HeadlessRunner.h"

#include <algorithm>
#include <chrono>

#include "assembler/MachineErrorExplanation.h"
#include "machine/InstructionSet.h"
#include "runner/InstructionTracer.h"

HeadlessRunner::HeadlessRunner()
    : cpu_(std::make_unique<CPU>(nullptr)), assembler_(std::make_unique<Assembler>()) {
  // The assembler keeps a bare pointer to this runner, so the runner has to stay at this address
  // for as long as messages may arrive.
  assembler_->message_sink = collect_message;
  assembler_->message_context = this;
}

void HeadlessRunner::collect_message(const char* message, void* runner) {
  // The text is copied here, so the caller's buffer need not outlive the call.
  static_cast<HeadlessRunner*>(runner)->messages_.emplace_back(message);
}

bool HeadlessRunner::Assemble(const std::string& source) {
  // Clearing first keeps messages() to those of the latest assembly.
  messages_.clear();
  return assembler_->Assemble(cpu_.get(), source).ok();
}

std::vector<std::string> HeadlessRunner::warnings() const {
  std::vector<std::string> lines;
  for (const AssemblerWarning& warning : assembler_->warnings) lines.push_back(warning.text);
  return lines;
}

bool inside_program(const CPU& cpu, int address) {
  // Both ends count as inside: program_end is itself an address of the program.
  return address >= cpu.program_start && address <= cpu.program_end;
}

bool HeadlessRunner::NextIsEnd() const {
  // An operation word takes two bytes, so it can start no later than one before the last byte;
  // testing this first keeps the read below inside memory.
  if (!inside_program(*cpu_, cpu_->pc) || cpu_->pc > CPU::kLastByteAddress - 1) return false;
  return instruction_number(operation_word(cpu_->memory, cpu_->pc)) == kEndInstruction;
}

RunResult HeadlessRunner::Run(long long max_steps, InstructionTracer* tracer) {
  cpu_->Initialize();
  // A program that cannot even start is halted with its error before its first step.
  if (cpu_->halted) return Finish(RunEnd::kMachineError, 0, cpu_->pc);
  // The kind of loop is chosen once here, so an untraced run does not ask about a tracer at each
  // step. The -1 stands for no return address.
  return tracer ? RunLoop<true, false>(max_steps, tracer, -1)
                : RunLoop<false, false>(max_steps, nullptr, -1);
}

RunResult HeadlessRunner::Continue(long long max_steps, int return_address) {
  if (cpu_->halted) return Finish(RunEnd::kMachineError, 0, cpu_->pc);
  return return_address >= 0 ? RunLoop<false, true>(max_steps, nullptr, return_address)
                             : RunLoop<false, false>(max_steps, nullptr, -1);
}

RunResult HeadlessRunner::ContinueFor(long long max_steps, double time_limit, int return_address) {
  if (time_limit <= 0) return Continue(max_steps, return_address);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(time_limit));
  long long done = 0;
  for (;;) {
    // The run is cut into slices with a clock reading between them. With max_steps 100000 the
    // first slice gets 65536 steps and the second the remaining 34464.
    RunResult part = Continue(std::min(kStepsPerClockReading, max_steps - done), return_address);
    done += part.instructions;
    part.instructions = done;
    // A slice's step limit ends the whole run only when done has reached max_steps; every other
    // end is final at once.
    if (part.end != RunEnd::kStepLimit || done >= max_steps) return part;
    if (Clock::now() >= deadline) {
      part.end = RunEnd::kTimeLimit;
      part.time_limit = time_limit;
      return part;
    }
  }
}

template <bool kTraced, bool kWatchReturn>
RunResult HeadlessRunner::RunLoop(long long max_steps, InstructionTracer* tracer,
                                  int return_address) {
  CPU& cpu = *cpu_;
  long long executed = 0;
  for (;;) {
    // The end instruction is no work of its own, so a program of exactly max_steps
    // instructions still reaches its end.
    if (executed >= max_steps && !NextIsEnd()) return Finish(RunEnd::kStepLimit, executed, cpu.pc);
    // Step moves pc, so the address is kept for the result and for the tests below.
    const int pc_before = cpu.pc;
    if (kTraced) tracer->Before(cpu);
    const int ended = cpu.Step();
    if (kTraced) tracer->After(cpu, *assembler_, ended);
    if (ended) return Finish(RunEnd::kEndInstruction, executed, pc_before);
    if (cpu.halted) {
      // Halted without an error code means the program left by itself, and that instruction counts
      // as executed, unlike end.
      if (cpu.error_code == 0) return Finish(RunEnd::kExitInstruction, executed + 1, pc_before);
      // A step refused before its fetch (pc outside the program) or at it (no such instruction)
      // executed nothing.
      const bool refused = cpu.pc == pc_before && (cpu.error_code == CPU::kIllegalInstruction ||
                                                   !inside_program(cpu, pc_before));
      return Finish(RunEnd::kMachineError, executed + (refused ? 0 : 1), pc_before);
    }
    // A trace that no longer reaches its file would make the rest of a long run wasted work.
    if (kTraced && tracer->Failed()) return Finish(RunEnd::kOutputFailed, executed + 1, pc_before);
    // Reaching the address is not enough, since a plain jump could do that too: the instruction
    // just executed must be a ret. The cheap pc comparison comes first, so the memory is seldom
    // read.
    if (kWatchReturn && cpu.pc == return_address &&
        instruction_number(operation_word(cpu.memory, pc_before)) == kRetInstruction) {
      return Finish(RunEnd::kReturn, executed + 1, pc_before);
    }
    ++executed;
  }
}

RunResult HeadlessRunner::Finish(RunEnd end, long long instructions, int pc_before) const {
  RunResult result;
  result.end = end;
  result.instructions = instructions;
  // For the other ends the error fields keep their defaults.
  if (end == RunEnd::kMachineError) {
    result.error_code = cpu_->error_code;
    result.error_pc = pc_before;
    result.error_check = describe_machine_error(*cpu_, *assembler_);
  }
  return result;
}

std::string describe_machine_error(const CPU& cpu, const Assembler& assembler) {
  const std::string check =
      machine_check_text(cpu.error_check, cpu.error_detail, cpu.program_start, cpu.program_end);
  const std::string label = unfilled_label_cause(cpu, assembler);
  return label.empty() ? check : check + " is " + label;
}
