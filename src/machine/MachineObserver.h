#pragma once

class CPU;
struct InstructionReport;

// Whoever watches the machine: the main window that shows it, a tracer. The machine reports every
// change the user can see, and tells when an instruction is about to run, so that an observer can
// see the state it starts from. (The old values that "Back" needs go to the journal, not here.)
// Every report but InstructionRan has an empty default: an observer overrides only what it needs.
// The machine calls its observer only when one is attached, so a run nobody watches costs one
// pointer test per report.
class MachineObserver {
 public:
  // The ends of a data flow: memory, or a register of either file (by its number).
  enum class Place { kMemory, kIntRegister, kFloatRegister };

  virtual ~MachineObserver() = default;

  // --- Warnings: the machine still holds the old state ---
  // A step is about to run (or refuse) the instruction at pc; registers, pc, sp, compare, halted
  // and the error code are those left by the previous one.
  virtual void InstructionStarting(const CPU& /*cpu*/) {}

  // --- Changes ---
  // An instruction wrote these bytes; addresses below CPU::kVideoSize are the video screen.
  virtual void MemoryWritten(int /*address*/, int /*length*/) {}
  // An instruction wrote a register: shown as the latest write of its file.
  virtual void RegisterWritten(Place /*file*/, int /*reg*/) {}
  // A register was set by the machine's initialisation: shown plainly.
  virtual void RegisterInitialized(Place /*file*/, int /*reg*/) {}
  virtual void ProgramCounterShown(int /*pc*/) {}
  virtual void StackPointerShown(int /*sp*/) {}
  virtual void CompareShown(unsigned char /*compare*/) {}

  // --- Access marks: the data-flow arrow and the memory grid ---
  // A new instruction, or a new run, begins: the marks of the previous one go.
  virtual void MarksCleared() {}
  // The instruction reads from, or writes to, this place; `index` is the register number.
  virtual void ReadFrom(Place /*place*/, int /*index*/) {}
  virtual void WrittenTo(Place /*place*/, int /*index*/) {}
  // The memory address the instruction reached last.
  virtual void MemoryAccessed(int /*address*/) {}

  // --- Machine status ---
  virtual void Running(bool /*running*/) {}
  // The step is over: the instruction ran, or was refused with an error.
  virtual void InstructionFinished() {}
  // The decoded step's one report for a whole instruction, after InstructionStarting: by default
  // told as the reports the plain step makes, from Running(true) to Running(false), in its order.
  // An observer that only marks changes takes it in one call.
  virtual void InstructionRan(const InstructionReport& report);
  virtual void Halted() {}
  // An error with its code stopped the machine; code 0 clears the error indication.
  virtual void ErrorRaised(int /*code*/) {}
  // The exit instruction stopped the program, ready to run again from its start.
  virtual void Exited() {}
  // Initialize set the machine up for a run from program_start.
  virtual void Initialized() {}
};
