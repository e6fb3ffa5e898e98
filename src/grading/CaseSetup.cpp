/*
 * Turns a suite's symbolic addresses and values into numbers for one assembled program and writes
 * a case's starting state into the machine. Each address goes through resolve_address before
 * memory is touched at it, so a label the program lacks or a range outside memory ends the work
 * with a message, to which fail adds the suite key. The setup runs in a fixed order, and later
 * steps may overwrite what earlier ones wrote. What the machine holds at the end is copied into
 * PreparedCase. The expectations' addresses can be tested separately, without a machine.
 */
#include "grading/CaseSetup.h"

#include <cstring>

#include "assembler/Assembler.h"
#include "machine/CPU.h"

// The sum is made in long long and range-checked before it is narrowed to int. A label at 100 with
// offset 8 gives 108; with length 4 the highest address accepted is kMemorySize - 4. On failure
// *resolved keeps its old value.
bool resolve_address(const SuiteAddress& address, const Assembler& assembler, long long length,
                     int* resolved, std::string* problem) {
  long long value = address.offset;
  if (!address.label.empty()) {
    const Label* label = assembler.FindLabel(address.label);
    if (!label) {
      *problem = "the program defines no label " + address.label;
      return false;
    }
    value += label->address;
  }
  if (value < 0 || value + length > CPU::kMemorySize) {
    *problem = address_words(address) + " (" + std::to_string(value) + ") " +
               (length > 1 ? "with its " + std::to_string(length) + " bytes " : "") +
               "lies outside memory";
    return false;
  }
  *resolved = static_cast<int>(value);
  return true;
}

// A plain number is not an address, so it skips the memory check and is reduced to the width of
// unsigned: with 32 bits, 4294967295 and -1 both give -1. A label goes through resolve_address
// with length 0, which also accepts the address just past the end of memory.
bool resolve_value(const SuiteAddress& value, const Assembler& assembler, int* resolved,
                   std::string* problem) {
  if (value.label.empty()) {
    *resolved = static_cast<int>(static_cast<unsigned>(value.offset));
    return true;
  }
  return resolve_address(value, assembler, 0, resolved, problem);
}

// Each round makes eight bytes, lowest byte first by shifting, so the host's byte order has no
// influence. With length 10 the second round stores just bytes 8 and 9. A shorter fill is
// therefore the beginning of a longer one with the same seed.
void random_bytes(unsigned long long seed, unsigned char* bytes, long long length) {
  // splitmix64: simple, fast and fully specified, so a fill is the same everywhere.
  unsigned long long state = seed;
  for (long long i = 0; i < length; i += 8) {
    unsigned long long z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    for (long long j = 0; j < 8 && i + j < length; ++j) {
      bytes[i + j] = static_cast<unsigned char>(z >> (8 * j));
    }
  }
}

namespace {
// Returns false so that a caller can set the message and leave in one statement.
bool fail(const std::string& key, const std::string& what, std::string* problem) {
  *problem = key + ": " + what;
  return false;
}

// The value is reduced to the width of unsigned and copied with memcpy, because address need not
// be a multiple of four. There is no range check here: the caller must have room for four bytes.
void put_int(CPU* cpu, int address, long long value) {
  const unsigned bits = static_cast<unsigned>(value);
  std::memcpy(cpu->memory + address, &bits, sizeof bits);
}

void put_float(CPU* cpu, int address, double value) {
  const float number = static_cast<float>(value);
  std::memcpy(cpu->memory + address, &number, sizeof number);
}
}  // namespace

// On failure the machine keeps whatever was written before the failing item, so it must be
// initialised again before another use.
bool apply_case_setup(const SuiteCase& one, const Assembler& assembler, CPU* cpu,
                      PreparedCase* prepared, std::string* problem) {
  const CaseSetup& setup = one.setup;
  std::string what;
  int address;
  // Fills come before the memory items, so an item inside a filled range replaces the random bytes
  // there.
  for (const RandomFill& fill : setup.random_fill) {
    if (!resolve_address(fill.at, assembler, fill.length, &address, &what))
      return fail(fill.key + ".at", what, problem);
    random_bytes(fill.seed, cpu->memory + address, fill.length);
  }
  for (const MemoryItem& item : setup.memory) {
    if (!resolve_address(item.at, assembler, item.Length(), &address, &what))
      return fail(item.key + ".at", what, problem);
    // The elements are written in order from address: bytes one apart, integers and floats four
    // apart, so the third integer of an item at 100 lands at 108. A byte keeps its low eight bits,
    // which turns -1 into 255.
    switch (item.kind) {
      case MemoryItem::Kind::kBytes:
        for (size_t i = 0; i < item.integers.size(); ++i)
          cpu->memory[address + i] = static_cast<unsigned char>(item.integers[i]);
        break;
      case MemoryItem::Kind::kIntegers:
        for (size_t i = 0; i < item.integers.size(); ++i)
          put_int(cpu, address + 4 * static_cast<int>(i), item.integers[i]);
        break;
      case MemoryItem::Kind::kFloats:
        for (size_t i = 0; i < item.floats.size(); ++i)
          put_float(cpu, address + 4 * static_cast<int>(i), item.floats[i]);
        break;
      case MemoryItem::Kind::kString:
        // The extra byte is the terminating zero: "Hi" takes three bytes.
        std::memcpy(cpu->memory + address, item.text.c_str(), item.text.size() + 1);
        break;
      case MemoryItem::Kind::kAscending:
        break;
    }
  }
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    // The machine takes the register's index, 0 for the first, while the messages name it by
    // letter from 'A'. A register without a setup value is left as it is.
    const char reg = static_cast<char>(n);
    if (setup.registers[n]) {
      int value;
      if (!resolve_value(*setup.registers[n], assembler, &value, &what))
        return fail("setup.registers." + std::string(1, static_cast<char>('A' + n)), what, problem);
      cpu->InitIntegerRegister(reg, value);
    }
    if (setup.float_registers[n])
      cpu->InitFloatRegister(reg, static_cast<float>(*setup.float_registers[n]));
  }
  // Saved before the push below, since a subroutine that returns properly brings sp back to this
  // value.
  prepared->sp = cpu->sp;
  prepared->return_address = -1;
  if (setup.start) {
    if (!resolve_address(*setup.start, assembler, 1, &address, &what))
      return fail("setup.start", what, problem);
    // As a call from outside would: the return address goes on the stack. Returning to the
    // program's last end instruction lets a run in the window finish cleanly there too.
    prepared->return_address = cpu->program_end;
    put_int(cpu, cpu->sp, cpu->program_end);
    // The stack grows upwards and sp marks the next free place: with sp at 1000 the return address
    // lies at 1000 and sp becomes 1004.
    cpu->sp += 4;
    cpu->ShowStackPointer();
    cpu->pc = address;
    cpu->ShowProgramCounter();
  }
  // Taken last, so the copy includes the registers set above.
  std::memcpy(prepared->int_registers, cpu->int_registers, sizeof prepared->int_registers);
  std::memcpy(prepared->float_registers, cpu->float_registers, sizeof prepared->float_registers);
  return true;
}

// The resolved address is thrown away; what counts is whether it can be resolved. An expectation
// of "unchanged" names no value and is skipped. The first problem found ends the check.
bool check_expect_addresses(const SuiteCase& one, const Assembler& assembler,
                            std::string* problem) {
  std::string what;
  int address;
  for (const MemoryItem& item : one.expect.memory) {
    if (!resolve_address(item.at, assembler, item.Length(), &address, &what))
      return fail(item.key + ".at", what, problem);
  }
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    const auto& expectation = one.expect.registers[n];
    if (expectation && !expectation->unchanged &&
        !resolve_value(expectation->value, assembler, &address, &what)) {
      return fail("expect.registers." + std::string(1, static_cast<char>('A' + n)), what, problem);
    }
  }
  if (one.expect.sp && !one.expect.sp->unchanged &&
      !resolve_value(one.expect.sp->value, assembler, &address, &what)) {
    return fail("expect.sp", what, problem);
  }
  return true;
}
