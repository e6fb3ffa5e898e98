#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>

#include "machine/ExecutionHistory.h"
#include "machine/MachineCheck.h"
#include "machine/MachineObserver.h"
#include "machine/VideoMemory.h"

struct DecodedStep;

// A place an instruction writes its result to: a register of the instruction's file, memory bytes,
// or nowhere (schemes that name no place, or an operand that failed its checks).
struct Destination {
  enum Kind { kNone, kIntRegister, kFloatRegister, kMemory };
  Kind kind = kNone;
  int index = 0;  // the register number or the memory address
};

// The simulated Zib machine: memory, registers, flags and the record of the latest accesses. Every
// change the user should see is reported to the attached observer (the main window, a tracer) by
// the operation that makes it; with none attached the machine runs the same way and reports
// nothing. The journal behind "Back", when one is attached, is told the old value of every
// register, flag and memory byte just before a step changes it, by direct calls.
class CPU {
 public:
  static constexpr int kMemorySize = 1048576;
  static constexpr int kLastWordAddress = 1048571;  // last start of a 4-byte access
  static constexpr int kLastByteAddress = 1048575;
  static constexpr int kLastProgramCounter = 1048573;
  static constexpr int kVideoSize = video_memory::kSize;
  static constexpr int kStackBottom = 2000;
  static constexpr int kStackTop = 9999;
  static constexpr int kProgramOrigin = 10000;
  static constexpr int kRegisterCount = 8;

  // Machine error codes, as passed to Error.
  static constexpr int kAddressError = 1;
  static constexpr int kIllegalInstruction = 2;
  static constexpr int kDivisionByZero = 3;
  static constexpr int kStackPointerMisuse = 4;

  explicit CPU(MachineObserver* observer = nullptr);
  CPU(const CPU&) = delete;
  CPU& operator=(const CPU&) = delete;

  // Replaces the observer; nullptr detaches it. Several observers attach through an ObserverList.
  void SetObserver(MachineObserver* observer) { observer_ = observer; }
  MachineObserver* observer() const { return observer_; }
  // Attaches the journal that keeps every step's old values; nullptr detaches it.
  void SetJournal(ExecutionHistory* journal) { journal_ = journal; }
  ExecutionHistory* journal() const { return journal_; }

 private:
  struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
  };
  // Memory is a heap block of exactly kMemorySize bytes, apart from the registers, so that an
  // access past its end is caught by the address sanitizer instead of landing in them. It comes
  // zeroed from the system, so pages a program never touches cost nothing.
  std::unique_ptr<unsigned char, FreeBlock> memory_block_;

 public:
  unsigned char* const memory;  // kMemorySize bytes
  int pc;
  int int_registers[kRegisterCount];
  float float_registers[kRegisterCount];
  int sp;
  int program_start;
  int program_end;
  int halted;
  int started;
  int last_read;
  int last_write;
  int last_access;
  unsigned char compare;
  // The code of the first error since the machine was last initialised; 0 = none. The window
  // does not show it; a headless run reports it.
  int error_code;
  // The first failed check since the machine was last initialised (kNone while error_code is 0),
  // the address or number it concerns, and the address of the instruction that failed it: for a
  // program counter found outside the program, the instruction that sent it there (-1 if none).
  MachineCheck error_check;
  int error_detail;
  int error_instruction;
  // The address of the instruction being executed, or the last one executed; -1 before the first.
  int instruction_address;
  // The register of each file that an instruction wrote last, -1 for none since the file was set
  // up: what a view that marks the latest write shows after instructions it did not watch. Only
  // the steps set them (Back leaves them), so such a view may set them to what it shows.
  int last_int_written = -1;
  int last_float_written = -1;

  // --- State and memory ---
  void ClearMemory();
  int IMemory(int address);
  void IMemory(int address, int value);
  float FMemory(int address);
  void FMemory(int address, float value);
  char BMemory(int address);
  void BMemory(int address, char value);
  void InitIntegerRegister(char reg, int value);
  void InitFloatRegister(char reg, float value);
  // Inline like ShowProgramCounter: an unobserved run only stores the value.
  void LoadIntegerRegister(char reg, int value) {
    if (static_cast<unsigned char>(reg) >= kRegisterCount) return;
    if (journal_) journal_->KeepIntRegister(reg, int_registers[static_cast<int>(reg)]);
    int_registers[static_cast<int>(reg)] = value;
    last_int_written = reg;
    if (observer_) observer_->RegisterWritten(MachineObserver::Place::kIntRegister, reg);
  }
  void LoadFloatRegister(char reg, float value);
  // Inline, because every instruction checks pc up to three times.
  void ShowProgramCounter() {
    if (observer_) observer_->ProgramCounterShown(pc);
    if (static_cast<unsigned>(pc) > static_cast<unsigned>(kLastProgramCounter))
      Fail(MachineCheck::kProgramCounterOutsideMemory, pc);
  }
  void ShowStackPointer();
  // Called before an instruction first moves the stack pointer.
  void KeepStackPointer() {
    if (journal_) journal_->KeepStackPointer(sp);
  }
  void ShowCompare() {
    if (observer_) observer_->CompareShown(compare);
  }
  void Running(int state);
  void Halt();
  void Error(int code);
  // Records the first failed check with its detail, then raises the check's error code.
  void Fail(MachineCheck check, int detail = 0);
  void Initialize();

  // --- Instruction decoding ---
  void GetTwoArguments(char* reg, int* value);
  // The operand tail and the immediate source are inline: almost every instruction reads them.
  void GetOneArgument(int* value) {
    if (static_cast<unsigned>(pc) > static_cast<unsigned>(kMemorySize - 4)) {
      Fail(MachineCheck::kInstructionPastMemory, pc);
      *value = 0;
      return;
    }
    if (observer_) {
      observer_->ReadFrom(MachineObserver::Place::kMemory, 0);
      observer_->MemoryAccessed(pc);
    }
    std::memcpy(value, memory + pc, sizeof *value);
    pc += 4;
    ShowProgramCounter();
  }
  int GetValue(char scheme, int value) {
    if (scheme == 0) return value;  // immediate: nothing to read or mark
    return GetResolvedValue(scheme, value);
  }
  float FGetValue(char scheme, int value);
  Destination GetAddress(char scheme, int value);
  Destination FGetAddress(char scheme, int value);

  // --- The instruction set ---
  void Load(char scheme, char reg, int value);
  void BLoad(char scheme, char reg, int value);
  void FLoad(char scheme, char reg, int value);
  void Store(char scheme, char reg, int value);
  void BStore(char scheme, char reg, int value);
  void FStore(char scheme, char reg, int value);
  void Add(char scheme, char reg, int value);
  void FAdd(char scheme, char reg, int value);
  void Sub(char scheme, char reg, int value);
  void FSub(char scheme, char reg, int value);
  void Mult(char scheme, char reg, int value);
  void FMult(char scheme, char reg, int value);
  void Div(char scheme, char reg, int value);
  void FDiv(char scheme, char reg, int value);
  void Cmp(char scheme, char reg, int value);
  void FCmp(char scheme, char reg, int value);
  void Or(char scheme, char reg, int value);
  void And(char scheme, char reg, int value);
  void XOr(char scheme, char reg, int value);
  void Not(char scheme, char reg, int value);
  void ShiftL(char scheme, char reg, int value);
  void ShiftR(char scheme, char reg, int value);
  void Mod(char scheme, char reg, int value);
  void Cvt(char scheme, char reg, int value);
  void FCvt(char scheme, char reg, int value);
  void Push(char scheme, int value);
  void BPush(char scheme, int value);
  void FPush(char scheme, int value);
  void Pop(char scheme, int value);
  void BPop(char scheme, int value);
  void FPop(char scheme, int value);
  void IfEq(int target);
  void IfGt(int target);
  void IfLt(int target);
  void IfNe(int target);
  void Jmp(int target);
  void Call(int target);
  void Stack();
  void Rest();
  void Ret();
  void Exit();

  // --- Execution control ---
  // Executes one instruction; returns 1 when it is end (which changes nothing), else 0. The
  // instruction comes from the cache of decoded instructions, which tells an attached journal
  // what it overwrites and an attached observer each instruction in one InstructionReport;
  // wherever the cache does not reach, and for an observer any instruction it does not write out
  // or that fails a check, it is the plain step.
  int Step();
  // The plain step: decodes the instruction from memory and tells the observer and the journal
  // everything it does. The decoded step does exactly what this does unwatched.
  int PlainStep();
  void Execute();
  void Resume();

  // Writes `length` bytes at an address already tested, warning the journal first so that it
  // can keep the old bytes.
  void WriteMemory(int address, const void* bytes, int length) {
    if (journal_) journal_->KeepMemory(memory, address, length);
    std::memcpy(memory + address, bytes, length);
    if (observer_) observer_->MemoryWritten(address, length);
  }

 private:
  int GetResolvedValue(char scheme, int value);

  MachineObserver* observer_;
  ExecutionHistory* journal_ = nullptr;
  // One decoded instruction per address of the program, from decoded_first_ on, made on first use
  // (see DecodedStep.h): a short program asks for a few of them, not one for all of memory.
  std::unique_ptr<DecodedStep, FreeBlock> decoded_;
  int decoded_first_ = 0;
  int decoded_count_ = 0;
};
