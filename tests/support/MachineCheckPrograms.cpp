/*
 * Supplies a fixed table of small assembly programs, each stopped by one of the machine's checks,
 * beside the error code, words, address, explanation and source line expected for it. The rows run
 * from memory bounds through program counter and stack limits to unfilled labels, overwritten
 * operation words and register bytes, division by zero and misuse of SP. The expected values
 * depend on the encoded lengths of the instructions and on the exact source text, so a changed
 * source string usually means working out its addresses and lines again.
 */
#include "MachineCheckPrograms.h"

// The table is built at the first call and the same object is handed out afterwards, so a caller
// that runs during static initialisation still finds it filled. In each row the explanation quotes
// the failing line without its indentation and comment. error_pc is the address of the failing
// instruction, except where a jump leaves the program but stays inside memory: there it is the
// target, 9000 or 20000.
const std::vector<CheckProgram>& check_programs() {
  // Addresses start at 10000 and follow from the lengths: 7 bytes with register and operand, 6
  // with an operand alone, 2 for end. In illegal_register, four 7-byte instructions put :t at
  // 10028, and adding 2 skips the operation word to reach the register byte. A placeholder is
  // -2147483648 plus the zero-based offset of the label's first letter in the source: the l of
  // :lop stands at 21, which gives -2147483627.
  static const std::vector<CheckProgram> programs = {
      {"word_read_past_memory", "load A 1048572\nend\n", 1,
       "Memory read outside memory: address 1048572", 10000,
       "Memory read outside memory: address 1048572\nat 10000\nline 1: load A 1048572", 1},
      {"last_word_read", "load A 1048575\nend\n", 1, "Memory read outside memory: address 1048575",
       10000, "Memory read outside memory: address 1048575\nat 10000\nline 1: load A 1048575", 1},
      {"float_read_past_memory", "fload A 1048572\nend\n", 1,
       "Memory read outside memory: address 1048572", 10000,
       "Memory read outside memory: address 1048572\nat 10000\nline 1: fload A 1048572", 1},
      {"byte_read_past_memory", "bload A 1048576\nend\n", 1,
       "Memory read outside memory: address 1048576", 10000,
       "Memory read outside memory: address 1048576\nat 10000\nline 1: bload A 1048576", 1},
      {"read_below_memory", "load B #-4\nload A (B)   ; B holds no address\nend\n", 1,
       "Memory read outside memory: address -4", 10007,
       "Memory read outside memory: address -4\nat 10007\nline 2: load A (B)", 2},
      {"word_write_past_memory", "store A 1048572\nend\n", 1,
       "Memory write outside memory: address 1048572", 10000,
       "Memory write outside memory: address 1048572\nat 10000\nline 1: store A 1048572", 1},
      {"write_below_memory", "load B #-1\nstore A (B)  ; B holds no address\nend\n", 1,
       "Memory write outside memory: address -1", 10007,
       "Memory write outside memory: address -1\nat 10007\nline 2: store A (B)", 2},
      {"byte_write_past_memory", "bstore A 1048572\nend\n", 1,
       "Memory write outside memory: address 1048572", 10000,
       "Memory write outside memory: address 1048572\nat 10000\nline 1: bstore A 1048572", 1},
      {"float_write_past_memory", "fstore A 1048572\nend\n", 1,
       "Memory write outside memory: address 1048572", 10000,
       "Memory write outside memory: address 1048572\nat 10000\nline 1: fstore A 1048572", 1},
      {"pc_below_program", "jmp 9000\nend\n", 1,
       "Program counter outside the program (10000..10006)", 9000,
       "Program counter outside the program (10000..10006): pc 9000\n"
       "after the instruction at 10000\nline 1: jmp 9000",
       1},
      {"pc_above_program", "load A #1\njmp 20000\nend\n", 1,
       "Program counter outside the program (10000..10013)", 20000,
       "Program counter outside the program (10000..10013): pc 20000\n"
       "after the instruction at 10007\nline 2: jmp 20000",
       2},
      {"pc_outside_memory", "jmp #-6\nend\n", 1, "Program counter outside memory: address -6",
       10000, "Program counter outside memory: address -6\nat 10000\nline 1: jmp #-6", 1},
      // The last stack overflows with sp at 10001: its last byte went to 10000.
      {"stack_overflow", "bpush #1\n:fill\nstack\njmp :fill\nend\n", 1,
       "Stack overflow: sp would pass 9999", 10006,
       "Stack overflow: sp would pass 9999\nat 10006\nline 3: stack\n"
       "The stack ran into the program at 10000. Assemble again before the next run.",
       3},
      {"stack_underflow", "pop A\nend\n", 1, "Stack underflow: sp would go below 2000", 10000,
       "Stack underflow: sp would go below 2000\nat 10000\nline 1: pop A", 1},
      // Label operands that were never filled in hold a placeholder: the words name the label.
      {"jump_to_undefined_label", ":loop\nload A #1\njmp :lop\nend\n", 1,
       "Program counter outside memory: address -2147483627 is the placeholder of label :lop "
       "(line 3), which is not defined",
       10007,
       "Program counter outside memory: address -2147483627\nat 10007\nline 3: jmp :lop\n"
       "The address is the placeholder of label :lop (line 3), which is not defined.",
       3},
      {"pointer_through_undefined_label", "store A (:ptr)\nend\n", 1,
       "Memory read outside memory: address -2147483638 is the placeholder of label :ptr (line "
       "1), which is not defined",
       10000,
       "Memory read outside memory: address -2147483638\nat 10000\nline 1: store A (:ptr)\n"
       "The address is the placeholder of label :ptr (line 1), which is not defined.",
       1},
      {"read_through_label_behind_end", "jmp :go\nend\n:go\nload A :x\nend\n:x\n", 1,
       "Memory read outside memory: address -2147483624 is the placeholder of label :x (line 4), "
       "which stands behind the first end and is never filled in",
       10008,
       "Memory read outside memory: address -2147483624\nat 10008\nline 4: load A :x\n"
       "The address is the placeholder of label :x (line 4), which stands behind the first end "
       "and is never filled in.",
       4},
      // The store turns the next instruction's operation word into 570: instruction number 57.
      {"illegal_instruction", "load A #570\nstore A :x\n:x\nload B #1\nend\n", 2,
       "Illegal instruction number 57", 10014,
       "Illegal instruction number 57\nat 10014\nline 4: load B #1", 4},
      // bstore puts 9 into the register byte of the instruction at :t.
      {"illegal_register", "load B #:t\nadd B #2\nload A #9\nbstore A (B)\n:t\nload C #1\nend\n", 2,
       "Illegal register number 9", 10028, "Illegal register number 9\nat 10028\nline 6: load C #1",
       6},
      {"division_by_zero", "load A #1\n  div A #0 ; A := A / 0\nend\n", 3, "Division by zero",
       10007, "Division by zero\nat 10007\nline 2: div A #0", 2},
      {"sp_as_destination", "store A SP\nend\n", 4, "SP used as a destination", 10000,
       "SP used as a destination\nat 10000\nline 1: store A SP", 1},
      {"sp_as_float_operand", "fload A SP\nend\n", 4, "SP used as a floating-point operand", 10000,
       "SP used as a floating-point operand\nat 10000\nline 1: fload A SP", 1},
  };
  return programs;
}

// GoogleTest takes only letters, digits and underscores in a generated name and needs it unique
// within the suite, so a new row's name must keep to both.
std::string check_program_name(const CheckProgram& program) {
  return program.name;
}

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CheckProgram.
void PrintTo(const CheckProgram& program, std::ostream* out) {
  *out << program.name;
}
