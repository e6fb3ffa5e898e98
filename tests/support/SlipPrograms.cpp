/*
 * Supplies a fixed table of small programs that the assembler accepts with warnings, each with the
 * exact warning texts and, where one can be written, the source that says plainly what was read.
 * Two warning endings that recur are kept as shared constants, so a change of wording there
 * reaches every row that uses them.
 */
#include "SlipPrograms.h"

namespace {
// A plain pointer, so the rows wrap the text before it in std::string: two C strings cannot be
// joined with +.
const char* const kOneLetter =
    ": a register is named by one letter, A to H, also in float instructions";
const char* const kComment = ": write comments behind a ;";
}  // namespace

const std::vector<SlipProgram>& slip_programs() {
  static const std::vector<SlipProgram> programs = {
      {"two_letter_float_registers",
       "fload A #2.5\nfdiv FA FB\nend\n",
       {std::string("Warning: FA is read as register F followed by the operand A (line 2)") +
            kOneLetter,
        std::string("Warning: \"FB\" behind the operand A is ignored (line 2)") + kComment},
       "fload A #2.5\nfdiv F A\nend\n"},
      {"two_letter_operand",
       "; sum\nfadd A FB\nend\n",
       {std::string("Warning: FB is read as F, and B is ignored (line 2)") + kOneLetter},
       "; sum\nfadd A F\nend\n"},
      {"stack_pointer_in_parentheses",
       "load A (SP)\nend\n",
       {"Warning: (SP) is read as (0), the memory at address 0 (line 1)"},
       "load A (0)\nend\n"},
      {"letter_behind_a_mnemonic",
       "\n\nloadB #7\nend\n",
       {"Warning: loadB is read as load B (line 3): put a blank behind the mnemonic"},
       "\n\nload B #7\nend\n"},
      {"letter_behind_exit",
       "load A #1\nexits\nend\n",
       {"Warning: exits is read as exit (line 2)"},
       "load A #1\nexit\nend\n"},
      {"text_behind_the_operand",
       "load A #1 x\nend\n",
       {std::string("Warning: \"x\" behind the operand #1 is ignored (line 1)") + kComment},
       "load A #1\nend\n"},
      {"long_accented_text_behind_the_operand",
       "load A #1 x\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
       "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\nend\n",
       // Quoted up to 32 bytes, cut between characters, never inside one.
       {std::string("Warning: \"x\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
                    "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9...\" behind the operand #1 is "
                    "ignored (line 1)") +
        kComment},
       "load A #1\nend\n"},
      {"dot_behind_the_operand",
       "load A #2\nload D #1 x.5\nend\n",
       {std::string("Warning: #1 is read as a floating-point number because of the dot in "
                    "\"x.5\" behind it (line 2)") +
        kComment},
       "load A #2\nload D #1.0\nend\n"},
      {"number_sign_without_a_number",
       "push #x\nend\n",
       {"Warning: #x is read as #0, the number 0 (line 1)"},
       "push #0\nend\n"},
      {"label_behind_the_first_end",
       "load A #1\nend\nload A #:text\n:text\n",
       {"Warning: label :text behind the first end is never filled in (line 3): put the "
        "instruction before end"},
       ""},
  };
  return programs;
}

// Used as part of a test name, so it must be unique and hold only letters, digits and underscores.
std::string slip_program_name(const SlipProgram& program) {
  return program.name;
}

void PrintTo(const SlipProgram& program, std::ostream* out) {
  *out << program.name;
}
