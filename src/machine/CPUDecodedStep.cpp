#include <cstdlib>
#include <cstring>

#include "machine/CPU.h"
#include "machine/DecodedStep.h"
#include "machine/InstructionReport.h"
#include "machine/InstructionSet.h"

// The decoded step: each instruction is decoded once into a DecodedStep whose `run` is specialised
// for its operation and addressing scheme, and executed from there without reading its operation
// word again. Every check, error, mark and count is the plain step's: the common instructions are
// written out here for speed, with the plain step's order of reads and checks; every other
// instruction (and any operand the specialised code does not expect) runs the machine's own member
// for it, as the plain step does. A watched machine runs the common instructions decoded too, as
// long as they pass their checks, and tells its observer each one in a single InstructionReport.

namespace {
using Run = DecodedStep::Run;

// The last address the decoded step executes from: up to it, every program counter an
// instruction's fetch passes through is a valid one, and the eight bytes compared lie in memory.
constexpr int kLastDecodedAddress = CPU::kLastProgramCounter - 7;

inline bool beyond(int address, int last) {
  return static_cast<unsigned>(address) > static_cast<unsigned>(last);
}

inline bool valid_register(int number) {
  return static_cast<unsigned>(number) < static_cast<unsigned>(CPU::kRegisterCount);
}

inline int wrapping_add(int a, int b) {
  return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}
inline int wrapping_sub(int a, int b) {
  return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}

// CPU::IMemory as it reads unwatched.
inline int read_int(CPU& cpu, int address) {
  if (beyond(address, CPU::kLastWordAddress)) {
    cpu.Fail(MachineCheck::kMemoryRead, address);
    return 0;
  }
  int value;
  std::memcpy(&value, cpu.memory + address, sizeof value);
  cpu.last_access = cpu.last_read = address;
  return value;
}

// CPU::GetValue. The register schemes' register numbers were checked when decoded.
template <int kScheme>
inline int int_source(CPU& cpu, int value) {
  if constexpr (kScheme == kImmediate || kScheme == kLabelAddress) {
    return value;
  } else if constexpr (kScheme == kIndirect || kScheme == kLabelIndirect) {
    return read_int(cpu, read_int(cpu, value));
  } else if constexpr (kScheme == kRegisterScheme) {
    return cpu.int_registers[value];
  } else if constexpr (kScheme == kDirect || kScheme == kLabelScheme) {
    return read_int(cpu, value);
  } else if constexpr (kScheme == kRegisterIndirect) {
    return read_int(cpu, cpu.int_registers[value]);
  } else if constexpr (kScheme == kStackPointerScheme) {
    return cpu.sp;
  } else {
    return 0;  // scheme digit 9
  }
}

// --- The integer operations on a register, as CPUInstructions.cpp defines them ---
struct LoadOp {
  static int Apply(int, int source) { return source; }
};
struct BLoadOp {
  static int Apply(int, int source) {
    return static_cast<signed char>(static_cast<unsigned char>(source));
  }
};
struct AddOp {
  static int Apply(int reg, int source) { return wrapping_add(source, reg); }
};
struct SubOp {
  static int Apply(int reg, int source) { return wrapping_sub(reg, source); }
};
struct MultOp {
  static int Apply(int reg, int source) {
    return static_cast<int>(static_cast<unsigned>(source) * static_cast<unsigned>(reg));
  }
};
struct OrOp {
  static int Apply(int reg, int source) { return source | reg; }
};
struct AndOp {
  static int Apply(int reg, int source) { return source & reg; }
};
struct XOrOp {
  static int Apply(int reg, int source) { return source ^ reg; }
};
struct NotOp {
  static int Apply(int, int source) { return ~source; }
};
struct ShiftLOp {
  static int Apply(int reg, int source) {
    return static_cast<int>(static_cast<unsigned>(source) << (reg & 31));
  }
};
struct ShiftROp {
  static int Apply(int reg, int source) { return source >> (reg & 31); }
};

// With kJournal, the attached journal is told each old value just before it is overwritten, as
// the machine's setters tell it.
template <class Op, int kScheme, bool kJournal>
int int_operation(CPU& cpu, const DecodedStep& step, int pc) {
  cpu.pc = pc + 7;
  const int source = int_source<kScheme>(cpu, step.value);
  int& reg = cpu.int_registers[step.reg];
  if constexpr (kJournal) cpu.journal()->KeepIntRegister(step.reg, reg);
  reg = Op::Apply(reg, source);
  cpu.last_int_written = step.reg;
  return 0;
}

template <int kScheme>
int compare_int(CPU& cpu, const DecodedStep& step, int pc) {
  cpu.pc = pc + 7;
  const int source = int_source<kScheme>(cpu, step.value);
  const int difference = wrapping_sub(cpu.int_registers[step.reg], source);
  cpu.compare = difference == 0 ? 0 : difference > 0 ? 1 : 255;
  return 0;
}

// store and bstore: CPU::GetAddress, then the write of the register's word or low byte.
template <int kScheme, int kBytes, bool kJournal>
int store_int(CPU& cpu, const DecodedStep& step, int pc) {
  cpu.pc = pc + 7;
  const int value = step.value;
  const int word = cpu.int_registers[step.reg];
  if constexpr (kScheme == kRegisterScheme) {
    if constexpr (kJournal) cpu.journal()->KeepIntRegister(value, cpu.int_registers[value]);
    cpu.int_registers[value] = word;  // into a register the whole word goes
    cpu.last_int_written = value;
    return 0;
  } else {
    int address;
    if constexpr (kScheme == kIndirect || kScheme == kLabelIndirect) {
      if (beyond(value, CPU::kLastWordAddress)) {
        cpu.Fail(MachineCheck::kMemoryRead, value);
        return 0;
      }
      std::memcpy(&address, cpu.memory + value, sizeof address);
      if (beyond(address, CPU::kLastWordAddress)) {
        cpu.Fail(MachineCheck::kMemoryWrite, address);
        return 0;
      }
      cpu.last_read = value;
    } else {
      address = kScheme == kRegisterIndirect ? cpu.int_registers[value] : value;
      if (beyond(address, CPU::kLastWordAddress)) {
        cpu.Fail(MachineCheck::kMemoryWrite, address);
        return 0;
      }
    }
    cpu.last_write = cpu.last_access = address;
    if constexpr (kJournal) cpu.journal()->KeepMemory(cpu.memory, address, kBytes);
    if constexpr (kBytes == 4)
      std::memcpy(cpu.memory + address, &word, sizeof word);
    else
      cpu.memory[address] = static_cast<unsigned char>(word);
    return 0;
  }
}

// The conditional jumps and jmp; their targets were checked when decoded.
struct Always {
  static bool Taken(unsigned char) { return true; }
};
struct IfEqual {
  static bool Taken(unsigned char compare) { return compare == 0; }
};
struct IfGreater {
  static bool Taken(unsigned char compare) { return static_cast<signed char>(compare) > 0; }
};
struct IfLess {
  static bool Taken(unsigned char compare) { return static_cast<signed char>(compare) < 0; }
};
struct IfNotEqual {
  static bool Taken(unsigned char compare) { return compare != 0; }
};

template <class Condition>
int jump(CPU& cpu, const DecodedStep& step, int pc) {
  cpu.pc = Condition::Taken(cpu.compare) ? step.value : pc + 6;
  return 0;
}

int end(CPU&, const DecodedStep&, int) {
  return 1;
}

// --- The watched machine: the same instructions, each told to the observer in one report. An
// instruction that would fail a check runs on the plain step instead, which tells the error where
// it arises; so these first test every check, then change the machine.
using Kind = InstructionReport::Kind;
using Place = MachineObserver::Place;
using Fetch = InstructionReport::Fetch;

// Whether reading the source of this scheme would fail a check.
template <int kScheme>
inline bool source_fails(const CPU& cpu, int value) {
  if constexpr (kScheme == kIndirect || kScheme == kLabelIndirect) {
    if (beyond(value, CPU::kLastWordAddress)) return true;
    int address;
    std::memcpy(&address, cpu.memory + value, sizeof address);
    return beyond(address, CPU::kLastWordAddress);
  } else if constexpr (kScheme == kDirect || kScheme == kLabelScheme) {
    return beyond(value, CPU::kLastWordAddress);
  } else if constexpr (kScheme == kRegisterIndirect) {
    return beyond(cpu.int_registers[value], CPU::kLastWordAddress);
  } else {
    return false;
  }
}

// CPU::GetValue as it reads watched, once its checks passed: its reports go into `report`.
template <int kScheme>
inline int watched_source(CPU& cpu, int value, InstructionReport& report) {
  if constexpr (kScheme == kImmediate || kScheme == kStackPointerScheme || kScheme == 9) {
    return int_source<kScheme>(cpu, value);
  } else if constexpr (kScheme == kRegisterScheme) {
    report.Add(Kind::kReadFrom, Place::kIntRegister, value);
    return cpu.int_registers[value];
  } else if constexpr (kScheme == kLabelAddress) {
    report.Add(Kind::kReadFrom, Place::kMemory, 0);
    return value;
  } else if constexpr (kScheme == kIndirect || kScheme == kLabelIndirect) {
    report.Add(Kind::kReadFrom, Place::kMemory, 0);
    const int address = read_int(cpu, value);
    report.Add(Kind::kMemoryAccessed, Place::kMemory, value);
    report.Add(Kind::kMemoryAccessed, Place::kMemory, address);
    return read_int(cpu, address);
  } else {
    const int address = kScheme == kRegisterIndirect ? cpu.int_registers[value] : value;
    report.Add(Kind::kReadFrom, Place::kMemory, 0);
    report.Add(Kind::kMemoryAccessed, Place::kMemory, address);
    return read_int(cpu, address);
  }
}

// The start of a watched instruction, as the plain step makes it: the journal keeps what the
// step may change, the observer is warned, and the marks of the last instruction go.
inline void start_watched(CPU& cpu, int at) {
  if (ExecutionHistory* journal = cpu.journal()) {
    journal->StepStarting(at, cpu.compare, cpu.started, cpu.error_code, cpu.instruction_address,
                          cpu.last_read, cpu.last_write, cpu.last_access);
  }
  cpu.observer()->InstructionStarting(cpu);
  cpu.last_write = cpu.last_read = -1;
  cpu.instruction_address = at;
}

template <class Op, int kScheme>
int watched_int_operation(CPU& cpu, const DecodedStep& step, int pc) {
  if (source_fails<kScheme>(cpu, step.value)) return cpu.PlainStep();
  start_watched(cpu, pc);
  cpu.pc = pc + 7;
  InstructionReport report;
  report.address = pc;
  report.fetch = Fetch::kTwoOperand;
  const int source = watched_source<kScheme>(cpu, step.value, report);
  int& reg = cpu.int_registers[step.reg];
  if (ExecutionHistory* journal = cpu.journal()) journal->KeepIntRegister(step.reg, reg);
  reg = Op::Apply(reg, source);
  cpu.last_int_written = step.reg;
  report.Add(Kind::kRegisterWritten, Place::kIntRegister, step.reg);
  cpu.observer()->InstructionRan(report);
  return 0;
}

template <int kScheme>
int watched_compare(CPU& cpu, const DecodedStep& step, int pc) {
  if (source_fails<kScheme>(cpu, step.value)) return cpu.PlainStep();
  start_watched(cpu, pc);
  cpu.pc = pc + 7;
  InstructionReport report;
  report.address = pc;
  report.fetch = Fetch::kTwoOperand;
  const int source = watched_source<kScheme>(cpu, step.value, report);
  const int difference = wrapping_sub(cpu.int_registers[step.reg], source);
  cpu.compare = difference == 0 ? 0 : difference > 0 ? 1 : 255;
  report.Add(Kind::kCompareShown, Place::kMemory, cpu.compare);
  cpu.observer()->InstructionRan(report);
  return 0;
}

template <int kScheme, int kBytes>
int watched_store(CPU& cpu, const DecodedStep& step, int pc) {
  const int value = step.value;
  int address = 0;
  if constexpr (kScheme == kIndirect || kScheme == kLabelIndirect) {
    if (beyond(value, CPU::kLastWordAddress)) return cpu.PlainStep();
    std::memcpy(&address, cpu.memory + value, sizeof address);
    if (beyond(address, CPU::kLastWordAddress)) return cpu.PlainStep();
  } else if constexpr (kScheme != kRegisterScheme) {
    address = kScheme == kRegisterIndirect ? cpu.int_registers[value] : value;
    if (beyond(address, CPU::kLastWordAddress)) return cpu.PlainStep();
  }
  start_watched(cpu, pc);
  cpu.pc = pc + 7;
  InstructionReport report;
  report.address = pc;
  report.fetch = Fetch::kTwoOperand;
  const int word = cpu.int_registers[step.reg];
  ExecutionHistory* journal = cpu.journal();
  if constexpr (kScheme == kRegisterScheme) {
    // Into a register the whole word goes.
    report.Add(Kind::kWrittenTo, Place::kIntRegister, value);
    report.Add(Kind::kReadFrom, Place::kIntRegister, step.reg);
    if (journal) journal->KeepIntRegister(value, cpu.int_registers[value]);
    cpu.int_registers[value] = word;
    cpu.last_int_written = value;
    report.Add(Kind::kRegisterWritten, Place::kIntRegister, value);
  } else {
    if constexpr (kScheme == kIndirect || kScheme == kLabelIndirect) cpu.last_read = value;
    cpu.last_write = cpu.last_access = address;
    report.Add(Kind::kMemoryAccessed, Place::kMemory, address);
    report.Add(Kind::kWrittenTo, Place::kMemory, 0);
    if (journal) journal->KeepMemory(cpu.memory, address, kBytes);
    if constexpr (kBytes == 4)
      std::memcpy(cpu.memory + address, &word, sizeof word);
    else
      cpu.memory[address] = static_cast<unsigned char>(word);
    report.Add(Kind::kMemoryWritten, Place::kMemory, address, kBytes);
    report.Add(Kind::kReadFrom, Place::kIntRegister, step.reg);
  }
  cpu.observer()->InstructionRan(report);
  return 0;
}

template <class Condition>
int watched_jump(CPU& cpu, const DecodedStep& step, int pc) {
  start_watched(cpu, pc);
  InstructionReport report;
  report.address = pc;
  report.fetch = Fetch::kOneOperand;
  if (Condition::Taken(cpu.compare)) {
    cpu.pc = step.value;
    report.Add(Kind::kProgramCounterShown, Place::kMemory, step.value);
  } else {
    cpu.pc = pc + 6;
  }
  cpu.observer()->InstructionRan(report);
  return 0;
}

int watched_end(CPU& cpu, const DecodedStep&, int pc) {
  start_watched(cpu, pc);
  InstructionReport report;
  report.address = pc;
  cpu.observer()->InstructionRan(report);
  return 1;
}

// --- Everything else: the machine's own member for the instruction, as the plain step calls it.
const InstructionInfo& info_of(const DecodedStep& step) {
  return *instruction_info(instruction_number(static_cast<int>(step.bytes & 0xFFFF)));
}
char scheme_of(const DecodedStep& step) {
  return static_cast<char>(scheme_digit(static_cast<int>(step.bytes & 0xFFFF)));
}

int two_operand_member(CPU& cpu, const DecodedStep& step, int pc) {
  cpu.pc = pc + 7;
  (cpu.*info_of(step).two_operand)(scheme_of(step), static_cast<char>(step.reg), step.value);
  return 0;
}

int one_operand_member(CPU& cpu, const DecodedStep& step, int pc) {
  cpu.pc = pc + 6;
  const InstructionInfo& info = info_of(step);
  if (info.jump)
    (cpu.*info.jump)(step.value);
  else
    (cpu.*info.one_operand)(scheme_of(step), step.value);
  return 0;
}

int no_operand_member(CPU& cpu, const DecodedStep& step, int pc) {
  cpu.pc = pc + 2;
  (cpu.*info_of(step).no_operand)();
  return 0;
}

// No instruction, or an illegal register byte: the plain step raises the error.
int plain(CPU& cpu, const DecodedStep&, int) {
  return cpu.PlainStep();
}

template <template <int> class Handler>
Run for_scheme(int scheme) {
  switch (scheme) {
    case kImmediate:
      return &Handler<kImmediate>::Run;
    case kIndirect:
      return &Handler<kIndirect>::Run;
    case kRegisterScheme:
      return &Handler<kRegisterScheme>::Run;
    case kDirect:
      return &Handler<kDirect>::Run;
    case kLabelScheme:
      return &Handler<kLabelScheme>::Run;
    case kRegisterIndirect:
      return &Handler<kRegisterIndirect>::Run;
    case kLabelIndirect:
      return &Handler<kLabelIndirect>::Run;
    case kLabelAddress:
      return &Handler<kLabelAddress>::Run;
    case kStackPointerScheme:
      return &Handler<kStackPointerScheme>::Run;
    default:
      return &Handler<9>::Run;
  }
}

template <class Op, bool kJournal>
struct IntOperation {
  template <int kScheme>
  struct Handler {
    static int Run(CPU& cpu, const DecodedStep& step, int pc) {
      return int_operation<Op, kScheme, kJournal>(cpu, step, pc);
    }
  };
};
// The comparison result is kept with the step itself.
template <bool>
struct Compare {
  template <int kScheme>
  struct Handler {
    static int Run(CPU& cpu, const DecodedStep& step, int pc) {
      return compare_int<kScheme>(cpu, step, pc);
    }
  };
};
template <int kBytes, bool kJournal>
struct Store {
  template <int kScheme>
  struct Handler {
    static int Run(CPU& cpu, const DecodedStep& step, int pc) {
      return store_int<kScheme, kBytes, kJournal>(cpu, step, pc);
    }
  };
};

template <class Op>
struct WatchedOperation {
  template <int kScheme>
  struct Handler {
    static int Run(CPU& cpu, const DecodedStep& step, int pc) {
      return watched_int_operation<Op, kScheme>(cpu, step, pc);
    }
  };
};
template <int kScheme>
struct WatchedCompare {
  static int Run(CPU& cpu, const DecodedStep& step, int pc) {
    return watched_compare<kScheme>(cpu, step, pc);
  }
};
template <int kBytes>
struct WatchedStore {
  template <int kScheme>
  struct Handler {
    static int Run(CPU& cpu, const DecodedStep& step, int pc) {
      return watched_store<kScheme, kBytes>(cpu, step, pc);
    }
  };
};

bool names_register(int scheme) {
  return scheme == kRegisterScheme || scheme == kRegisterIndirect;
}

template <bool kJournal>
Run two_operand_run(const DecodedInstruction& instruction) {
  const auto member = instruction.info->two_operand;
  const int scheme = instruction.scheme;
  // An operand register outside A..H fails in the member, with its own error.
  if (names_register(scheme) && !valid_register(instruction.value)) return &two_operand_member;
  if (member == &CPU::Load)
    return for_scheme<IntOperation<LoadOp, kJournal>::template Handler>(scheme);
  if (member == &CPU::BLoad)
    return for_scheme<IntOperation<BLoadOp, kJournal>::template Handler>(scheme);
  if (member == &CPU::Add)
    return for_scheme<IntOperation<AddOp, kJournal>::template Handler>(scheme);
  if (member == &CPU::Sub)
    return for_scheme<IntOperation<SubOp, kJournal>::template Handler>(scheme);
  if (member == &CPU::Mult)
    return for_scheme<IntOperation<MultOp, kJournal>::template Handler>(scheme);
  if (member == &CPU::Or) return for_scheme<IntOperation<OrOp, kJournal>::template Handler>(scheme);
  if (member == &CPU::And)
    return for_scheme<IntOperation<AndOp, kJournal>::template Handler>(scheme);
  if (member == &CPU::XOr)
    return for_scheme<IntOperation<XOrOp, kJournal>::template Handler>(scheme);
  if (member == &CPU::Not)
    return for_scheme<IntOperation<NotOp, kJournal>::template Handler>(scheme);
  if (member == &CPU::ShiftL)
    return for_scheme<IntOperation<ShiftLOp, kJournal>::template Handler>(scheme);
  if (member == &CPU::ShiftR)
    return for_scheme<IntOperation<ShiftROp, kJournal>::template Handler>(scheme);
  if (member == &CPU::Cmp) return for_scheme<Compare<kJournal>::template Handler>(scheme);
  // Stores into memory or a register; the other schemes name no place or fail in the member.
  const bool place = names_register(scheme) || scheme == kIndirect || scheme == kDirect ||
                     scheme == kLabelScheme || scheme == kLabelIndirect;
  if (member == &CPU::Store && place)
    return for_scheme<Store<4, kJournal>::template Handler>(scheme);
  if (member == &CPU::BStore && place)
    return for_scheme<Store<1, kJournal>::template Handler>(scheme);
  return &two_operand_member;
}

Run one_operand_run(const DecodedInstruction& instruction) {
  const auto member = instruction.info->jump;
  // A target outside memory fails in the member, with its own error.
  if (!member || beyond(instruction.value, CPU::kLastProgramCounter)) return &one_operand_member;
  if (member == &CPU::Jmp) return &jump<Always>;
  if (member == &CPU::IfEq) return &jump<IfEqual>;
  if (member == &CPU::IfGt) return &jump<IfGreater>;
  if (member == &CPU::IfLt) return &jump<IfLess>;
  if (member == &CPU::IfNe) return &jump<IfNotEqual>;
  return &one_operand_member;
}

// The watched machine's run of an instruction: the plain step for all but the common ones.
Run watched_two_operand_run(const DecodedInstruction& instruction) {
  const auto member = instruction.info->two_operand;
  const int scheme = instruction.scheme;
  if (names_register(scheme) && !valid_register(instruction.value)) return &plain;
  if (member == &CPU::Load) return for_scheme<WatchedOperation<LoadOp>::Handler>(scheme);
  if (member == &CPU::BLoad) return for_scheme<WatchedOperation<BLoadOp>::Handler>(scheme);
  if (member == &CPU::Add) return for_scheme<WatchedOperation<AddOp>::Handler>(scheme);
  if (member == &CPU::Sub) return for_scheme<WatchedOperation<SubOp>::Handler>(scheme);
  if (member == &CPU::Mult) return for_scheme<WatchedOperation<MultOp>::Handler>(scheme);
  if (member == &CPU::Or) return for_scheme<WatchedOperation<OrOp>::Handler>(scheme);
  if (member == &CPU::And) return for_scheme<WatchedOperation<AndOp>::Handler>(scheme);
  if (member == &CPU::XOr) return for_scheme<WatchedOperation<XOrOp>::Handler>(scheme);
  if (member == &CPU::Not) return for_scheme<WatchedOperation<NotOp>::Handler>(scheme);
  if (member == &CPU::ShiftL) return for_scheme<WatchedOperation<ShiftLOp>::Handler>(scheme);
  if (member == &CPU::ShiftR) return for_scheme<WatchedOperation<ShiftROp>::Handler>(scheme);
  if (member == &CPU::Cmp) return for_scheme<WatchedCompare>(scheme);
  const bool place = names_register(scheme) || scheme == kIndirect || scheme == kDirect ||
                     scheme == kLabelScheme || scheme == kLabelIndirect;
  if (member == &CPU::Store && place) return for_scheme<WatchedStore<4>::Handler>(scheme);
  if (member == &CPU::BStore && place) return for_scheme<WatchedStore<1>::Handler>(scheme);
  return &plain;
}

Run watched_one_operand_run(const DecodedInstruction& instruction) {
  const auto member = instruction.info->jump;
  if (!member || beyond(instruction.value, CPU::kLastProgramCounter)) return &plain;
  if (member == &CPU::Jmp) return &watched_jump<Always>;
  if (member == &CPU::IfEq) return &watched_jump<IfEqual>;
  if (member == &CPU::IfGt) return &watched_jump<IfGreater>;
  if (member == &CPU::IfLt) return &watched_jump<IfLess>;
  if (member == &CPU::IfNe) return &watched_jump<IfNotEqual>;
  return &plain;
}

Run watched_run_for(const DecodedInstruction& instruction) {
  const InstructionInfo* info = instruction.info;
  if (!info) return &plain;
  switch (info->form) {
    case InstructionForm::kTwoOperand:
      return valid_register(instruction.reg) ? watched_two_operand_run(instruction) : &plain;
    case InstructionForm::kOneOperand:
      return watched_one_operand_run(instruction);
    case InstructionForm::kNoOperand:
      return info->number == kEndInstruction ? &watched_end : &plain;
  }
  return &plain;
}

template <bool kJournal>
Run run_for(const DecodedInstruction& instruction) {
  const InstructionInfo* info = instruction.info;
  if (!info) return &plain;
  switch (info->form) {
    case InstructionForm::kTwoOperand:
      return valid_register(instruction.reg) ? two_operand_run<kJournal>(instruction) : &plain;
    case InstructionForm::kOneOperand:
      return one_operand_run(instruction);
    case InstructionForm::kNoOperand:
      return info->number == kEndInstruction ? &end : &no_operand_member;
  }
  return &plain;
}

void decode(DecodedStep& step, const CPU& cpu, int address, std::uint64_t bytes) {
  const DecodedInstruction instruction = decode_instruction(cpu.memory, address);
  // With no instruction, the operation word alone decides.
  const int length = instruction.info ? instruction.length : 2;
  step.mask = (std::uint64_t{1} << (8 * length)) - 1;
  step.bytes = (bytes & step.mask) | DecodedStep::kDecodedMark;
  step.value = instruction.value;
  step.reg = instruction.reg;
  step.run = run_for<false>(instruction);
  step.journaled = run_for<true>(instruction);
  step.watched = watched_run_for(instruction);
}
}  // namespace

int CPU::Step() {
  if (halted) return 0;
  const int at = pc;
  if (at < program_start || at > program_end || beyond(at, kLastDecodedAddress)) return PlainStep();
  if (static_cast<unsigned>(at - decoded_first_) >= static_cast<unsigned>(decoded_count_)) {
    // The program's addresses have changed since the steps were made: made again for them.
    const int last = program_end < kLastDecodedAddress ? program_end : kLastDecodedAddress;
    decoded_count_ = 0;
    decoded_.reset(static_cast<DecodedStep*>(
        std::calloc(static_cast<std::size_t>(last - program_start) + 1, sizeof(DecodedStep))));
    if (!decoded_) return PlainStep();
    decoded_first_ = program_start;
    decoded_count_ = last - program_start + 1;
  }
  DecodedStep& step = decoded_.get()[at - decoded_first_];
  std::uint64_t bytes;
  std::memcpy(&bytes, memory + at, sizeof bytes);
  if (((bytes & step.mask) | DecodedStep::kDecodedMark) != step.bytes)
    decode(step, *this, at, bytes);
  if (observer_) return step.watched(*this, step, at);
  if (journal_) {
    if (step.journaled == &plain) return PlainStep();
    journal_->StepStarting(at, compare, started, error_code, instruction_address, last_read,
                           last_write, last_access);
    last_write = last_read = -1;
    instruction_address = at;
    return step.journaled(*this, step, at);
  }
  last_write = last_read = -1;
  instruction_address = at;
  return step.run(*this, step, at);
}
