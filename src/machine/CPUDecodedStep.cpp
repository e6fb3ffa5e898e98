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
// for it, as the plain step does. A journaled or watched machine runs the common instructions
// decoded too, as long as they pass their checks: it tells its journal an instruction's old values
// in one go, and its observer the instruction in a single InstructionReport. One table picks each
// instruction's handler, made for every mode at once.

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

// --- What a step tells besides doing its work depends on what is attached to the machine (the
// mode, see DecodedStep): every handler below is made for each mode. A journaled or watched
// machine runs an instruction here only when it passes its checks: one that would fail runs on the
// plain step instead, which keeps and tells the error where it arises; so those handlers first
// test every check, then change the machine.
using Kind = InstructionReport::Kind;
using Place = MachineObserver::Place;
using Fetch = InstructionReport::Fetch;
using Old = ExecutionHistory::Old;

constexpr bool journaled(int mode) {
  return (mode & DecodedStep::kJournaled) != 0;
}
constexpr bool watched(int mode) {
  return (mode & DecodedStep::kWatched) != 0;
}
constexpr bool checks_first(int mode) {
  return mode != DecodedStep::kHeadless;
}

// The start of an instruction, as the plain step makes it: the observer is warned, and the marks
// of the last instruction go.
template <int kMode>
inline void begin(CPU& cpu, int pc) {
  if constexpr (watched(kMode)) cpu.observer()->InstructionStarting(cpu);
  cpu.last_write = cpu.last_read = -1;
  cpu.instruction_address = pc;
}

// The same, with the journal told first the old values of what the instruction will write.
template <int kMode, class... Olds>
inline void start(CPU& cpu, int pc, Olds... olds) {
  if constexpr (journaled(kMode)) {
    cpu.journal()->CheckedStepStarting(cpu.instruction_address, cpu.last_read, cpu.last_write,
                                       cpu.last_access, olds...);
  }
  begin<kMode>(cpu, pc);
}

// A comparison also changes the comparison result, which its journal entry keeps.
template <int kMode>
inline void start_comparison(CPU& cpu, int pc) {
  if constexpr (journaled(kMode)) {
    cpu.journal()->CheckedComparisonStarting(cpu.compare, cpu.instruction_address, cpu.last_read,
                                             cpu.last_write, cpu.last_access);
  }
  begin<kMode>(cpu, pc);
}

// A failed check: raised here on a headless machine, left to the plain step on the others.
template <int kMode>
inline int fail(CPU& cpu, MachineCheck check, int detail) {
  if constexpr (checks_first(kMode)) {
    return cpu.PlainStep();
  } else {
    cpu.Fail(check, detail);
    return 0;
  }
}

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

// The report of a watched instruction, begun with its address and operand fetch.
inline InstructionReport report_of(int pc, Fetch fetch) {
  InstructionReport report;
  report.address = pc;
  report.fetch = fetch;
  return report;
}

template <class Op, int kScheme, int kMode>
int int_operation(CPU& cpu, const DecodedStep& step, int pc) {
  if constexpr (checks_first(kMode)) {
    if (source_fails<kScheme>(cpu, step.value)) return cpu.PlainStep();
  }
  int& reg = cpu.int_registers[step.reg];
  start<kMode>(cpu, pc, Old::IntRegister(step.reg, reg));
  cpu.pc = pc + 7;
  if constexpr (watched(kMode)) {
    InstructionReport report = report_of(pc, Fetch::kTwoOperand);
    const int source = watched_source<kScheme>(cpu, step.value, report);
    reg = Op::Apply(reg, source);
    cpu.last_int_written = step.reg;
    report.Add(Kind::kRegisterWritten, Place::kIntRegister, step.reg);
    cpu.observer()->InstructionRan(report);
  } else {
    const int source = int_source<kScheme>(cpu, step.value);
    reg = Op::Apply(reg, source);
    cpu.last_int_written = step.reg;
  }
  return 0;
}

template <int kScheme, int kMode>
int compare_int(CPU& cpu, const DecodedStep& step, int pc) {
  if constexpr (checks_first(kMode)) {
    if (source_fails<kScheme>(cpu, step.value)) return cpu.PlainStep();
  }
  start_comparison<kMode>(cpu, pc);
  cpu.pc = pc + 7;
  InstructionReport report = report_of(pc, Fetch::kTwoOperand);
  int source;
  if constexpr (watched(kMode))
    source = watched_source<kScheme>(cpu, step.value, report);
  else
    source = int_source<kScheme>(cpu, step.value);
  const int difference = wrapping_sub(cpu.int_registers[step.reg], source);
  cpu.compare = difference == 0 ? 0 : difference > 0 ? 1 : 255;
  if constexpr (watched(kMode)) {
    report.Add(Kind::kCompareShown, Place::kMemory, cpu.compare);
    cpu.observer()->InstructionRan(report);
  }
  return 0;
}

// store and bstore: CPU::GetAddress, then the write of the register's word or low byte.
template <int kScheme, int kBytes, int kMode>
int store_int(CPU& cpu, const DecodedStep& step, int pc) {
  const int value = step.value;
  const int word = cpu.int_registers[step.reg];
  InstructionReport report = report_of(pc, Fetch::kTwoOperand);
  if constexpr (kScheme == kRegisterScheme) {
    start<kMode>(cpu, pc, Old::IntRegister(value, cpu.int_registers[value]));
    cpu.pc = pc + 7;
    // Into a register the whole word goes.
    if constexpr (watched(kMode)) {
      report.Add(Kind::kWrittenTo, Place::kIntRegister, value);
      report.Add(Kind::kReadFrom, Place::kIntRegister, step.reg);
    }
    cpu.int_registers[value] = word;
    cpu.last_int_written = value;
    if constexpr (watched(kMode)) {
      report.Add(Kind::kRegisterWritten, Place::kIntRegister, value);
      cpu.observer()->InstructionRan(report);
    }
    return 0;
  } else {
    // A headless machine starts the instruction before its checks, as the plain step does.
    if constexpr (!checks_first(kMode)) {
      start<kMode>(cpu, pc);
      cpu.pc = pc + 7;
    }
    int address;
    if constexpr (kScheme == kIndirect || kScheme == kLabelIndirect) {
      if (beyond(value, CPU::kLastWordAddress))
        return fail<kMode>(cpu, MachineCheck::kMemoryRead, value);
      std::memcpy(&address, cpu.memory + value, sizeof address);
    } else {
      address = kScheme == kRegisterIndirect ? cpu.int_registers[value] : value;
    }
    if (beyond(address, CPU::kLastWordAddress))
      return fail<kMode>(cpu, MachineCheck::kMemoryWrite, address);
    if constexpr (checks_first(kMode)) {
      start<kMode>(cpu, pc, Old::Memory<kBytes>(cpu.memory, address));
      cpu.pc = pc + 7;
    }
    if constexpr (kScheme == kIndirect || kScheme == kLabelIndirect) cpu.last_read = value;
    cpu.last_write = cpu.last_access = address;
    if constexpr (watched(kMode)) {
      report.Add(Kind::kMemoryAccessed, Place::kMemory, address);
      report.Add(Kind::kWrittenTo, Place::kMemory, 0);
    }
    if constexpr (kBytes == 4)
      std::memcpy(cpu.memory + address, &word, sizeof word);
    else
      cpu.memory[address] = static_cast<unsigned char>(word);
    if constexpr (watched(kMode)) {
      report.Add(Kind::kMemoryWritten, Place::kMemory, address, kBytes);
      report.Add(Kind::kReadFrom, Place::kIntRegister, step.reg);
      cpu.observer()->InstructionRan(report);
    }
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

template <class Condition, int kMode>
int jump(CPU& cpu, const DecodedStep& step, int pc) {
  start<kMode>(cpu, pc);
  const bool taken = Condition::Taken(cpu.compare);
  cpu.pc = taken ? step.value : pc + 6;
  if constexpr (watched(kMode)) {
    InstructionReport report = report_of(pc, Fetch::kOneOperand);
    if (taken) report.Add(Kind::kProgramCounterShown, Place::kMemory, step.value);
    cpu.observer()->InstructionRan(report);
  }
  return 0;
}

template <int kMode>
int end(CPU& cpu, const DecodedStep&, int pc) {
  start<kMode>(cpu, pc);
  if constexpr (watched(kMode)) cpu.observer()->InstructionRan(report_of(pc, Fetch::kNone));
  return 1;
}

// A journaled handler first makes sure of the journal's room for its step. When it must be made,
// that is done apart and the handler begins anew, so that the common way keeps nothing across a
// call.
template <int kMode>
[[gnu::noinline]] int make_room_then_run(CPU& cpu, const DecodedStep& step, int pc) {
  cpu.journal()->MakeRoomForStep();
  return step.run[kMode](cpu, step, pc);
}
template <int kMode, int (*kHandler)(CPU&, const DecodedStep&, int)>
int with_room(CPU& cpu, const DecodedStep& step, int pc) {
  if constexpr (journaled(kMode)) {
    if (__builtin_expect(!cpu.journal()->RoomForStep(), 0))
      return make_room_then_run<kMode>(cpu, step, pc);
  }
  return kHandler(cpu, step, pc);
}

// --- Everything else: the machine's own member for the instruction, as the plain step calls it.
const InstructionInfo& info_of(const DecodedStep& step) {
  return *instruction_info(instruction_number(static_cast<int>(step.bytes & 0xFFFF)));
}
char scheme_of(const DecodedStep& step) {
  return static_cast<char>(scheme_digit(static_cast<int>(step.bytes & 0xFFFF)));
}

// On a journaled machine the member may fail its checks, so the whole entry is opened first.
template <int kMode>
inline void start_member(CPU& cpu, int pc) {
  static_assert(!watched(kMode), "a watched machine runs these on the plain step");
  if constexpr (journaled(kMode)) {
    cpu.journal()->StepStarting(pc, cpu.compare, cpu.started, cpu.error_code,
                                cpu.instruction_address, cpu.last_read, cpu.last_write,
                                cpu.last_access);
  }
  cpu.last_write = cpu.last_read = -1;
  cpu.instruction_address = pc;
}

template <int kMode>
int two_operand_member(CPU& cpu, const DecodedStep& step, int pc) {
  start_member<kMode>(cpu, pc);
  cpu.pc = pc + 7;
  (cpu.*info_of(step).two_operand)(scheme_of(step), static_cast<char>(step.reg), step.value);
  return 0;
}

template <int kMode>
int one_operand_member(CPU& cpu, const DecodedStep& step, int pc) {
  start_member<kMode>(cpu, pc);
  cpu.pc = pc + 6;
  const InstructionInfo& info = info_of(step);
  if (info.jump)
    (cpu.*info.jump)(step.value);
  else
    (cpu.*info.one_operand)(scheme_of(step), step.value);
  return 0;
}

template <int kMode>
int no_operand_member(CPU& cpu, const DecodedStep& step, int pc) {
  start_member<kMode>(cpu, pc);
  cpu.pc = pc + 2;
  (cpu.*info_of(step).no_operand)();
  return 0;
}

// No instruction, or an illegal register byte: the plain step raises the error.
int plain(CPU& cpu, const DecodedStep&, int) {
  return cpu.PlainStep();
}

// The member for an instruction the handlers do not write out; a watched machine tells each of
// its reports as the plain step makes them.
template <int kMode, template <int> class Member>
Run member_run() {
  if constexpr (watched(kMode))
    return &plain;
  else
    return &Member<kMode>::Run;
}
template <int kMode>
struct TwoOperandMember {
  static int Run(CPU& cpu, const DecodedStep& step, int pc) {
    return two_operand_member<kMode>(cpu, step, pc);
  }
};
template <int kMode>
struct OneOperandMember {
  static int Run(CPU& cpu, const DecodedStep& step, int pc) {
    return one_operand_member<kMode>(cpu, step, pc);
  }
};
template <int kMode>
struct NoOperandMember {
  static int Run(CPU& cpu, const DecodedStep& step, int pc) {
    return no_operand_member<kMode>(cpu, step, pc);
  }
};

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

template <class Op, int kMode>
struct IntOperation {
  template <int kScheme>
  struct Handler {
    static int Run(CPU& cpu, const DecodedStep& step, int pc) {
      return with_room<kMode, int_operation<Op, kScheme, kMode>>(cpu, step, pc);
    }
  };
};
template <int kMode>
struct Compare {
  template <int kScheme>
  struct Handler {
    static int Run(CPU& cpu, const DecodedStep& step, int pc) {
      return with_room<kMode, compare_int<kScheme, kMode>>(cpu, step, pc);
    }
  };
};
template <int kBytes, int kMode>
struct Store {
  template <int kScheme>
  struct Handler {
    static int Run(CPU& cpu, const DecodedStep& step, int pc) {
      return with_room<kMode, store_int<kScheme, kBytes, kMode>>(cpu, step, pc);
    }
  };
};

bool names_register(int scheme) {
  return scheme == kRegisterScheme || scheme == kRegisterIndirect;
}

// The one table of the instructions written out here, for each mode.
template <int kMode>
Run two_operand_run(const DecodedInstruction& instruction) {
  const auto member = instruction.info->two_operand;
  const int scheme = instruction.scheme;
  // An operand register outside A..H fails in the member, with its own error.
  if (names_register(scheme) && !valid_register(instruction.value))
    return member_run<kMode, TwoOperandMember>();
  if (member == &CPU::Load)
    return for_scheme<IntOperation<LoadOp, kMode>::template Handler>(scheme);
  if (member == &CPU::BLoad)
    return for_scheme<IntOperation<BLoadOp, kMode>::template Handler>(scheme);
  if (member == &CPU::Add) return for_scheme<IntOperation<AddOp, kMode>::template Handler>(scheme);
  if (member == &CPU::Sub) return for_scheme<IntOperation<SubOp, kMode>::template Handler>(scheme);
  if (member == &CPU::Mult)
    return for_scheme<IntOperation<MultOp, kMode>::template Handler>(scheme);
  if (member == &CPU::Or) return for_scheme<IntOperation<OrOp, kMode>::template Handler>(scheme);
  if (member == &CPU::And) return for_scheme<IntOperation<AndOp, kMode>::template Handler>(scheme);
  if (member == &CPU::XOr) return for_scheme<IntOperation<XOrOp, kMode>::template Handler>(scheme);
  if (member == &CPU::Not) return for_scheme<IntOperation<NotOp, kMode>::template Handler>(scheme);
  if (member == &CPU::ShiftL)
    return for_scheme<IntOperation<ShiftLOp, kMode>::template Handler>(scheme);
  if (member == &CPU::ShiftR)
    return for_scheme<IntOperation<ShiftROp, kMode>::template Handler>(scheme);
  if (member == &CPU::Cmp) return for_scheme<Compare<kMode>::template Handler>(scheme);
  // Stores into memory or a register; the other schemes name no place or fail in the member.
  const bool place = names_register(scheme) || scheme == kIndirect || scheme == kDirect ||
                     scheme == kLabelScheme || scheme == kLabelIndirect;
  if (member == &CPU::Store && place) return for_scheme<Store<4, kMode>::template Handler>(scheme);
  if (member == &CPU::BStore && place) return for_scheme<Store<1, kMode>::template Handler>(scheme);
  return member_run<kMode, TwoOperandMember>();
}

template <int kMode>
Run one_operand_run(const DecodedInstruction& instruction) {
  const auto member = instruction.info->jump;
  // A target outside memory fails in the member, with its own error.
  if (!member || beyond(instruction.value, CPU::kLastProgramCounter))
    return member_run<kMode, OneOperandMember>();
  if (member == &CPU::Jmp) return &with_room<kMode, jump<Always, kMode>>;
  if (member == &CPU::IfEq) return &with_room<kMode, jump<IfEqual, kMode>>;
  if (member == &CPU::IfGt) return &with_room<kMode, jump<IfGreater, kMode>>;
  if (member == &CPU::IfLt) return &with_room<kMode, jump<IfLess, kMode>>;
  if (member == &CPU::IfNe) return &with_room<kMode, jump<IfNotEqual, kMode>>;
  return member_run<kMode, OneOperandMember>();
}

template <int kMode>
Run run_for(const DecodedInstruction& instruction) {
  const InstructionInfo* info = instruction.info;
  if (!info) return &plain;
  switch (info->form) {
    case InstructionForm::kTwoOperand:
      return valid_register(instruction.reg) ? two_operand_run<kMode>(instruction) : &plain;
    case InstructionForm::kOneOperand:
      return one_operand_run<kMode>(instruction);
    case InstructionForm::kNoOperand:
      return info->number == kEndInstruction ? &with_room<kMode, end<kMode>>
                                             : member_run<kMode, NoOperandMember>();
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
  step.run[DecodedStep::kHeadless] = run_for<DecodedStep::kHeadless>(instruction);
  step.run[DecodedStep::kJournaled] = run_for<DecodedStep::kJournaled>(instruction);
  step.run[DecodedStep::kWatched] = run_for<DecodedStep::kWatched>(instruction);
  step.run[DecodedStep::kWatchedJournaled] = run_for<DecodedStep::kWatchedJournaled>(instruction);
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
  return step.run[DecodedStep::ModeOf(observer_ != nullptr, journal_ != nullptr)](*this, step, at);
}
