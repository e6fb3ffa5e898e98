#pragma once

#include <string>

class Assembler;
class CPU;

// What a student needs to know when the machine stopped on an error: the failed check in words,
// the instruction that failed it and the source line it was assembled from.
struct MachineErrorExplanation {
  std::string check;     // e.g. "Division by zero"; empty when the machine had no error
  int instruction = -1;  // the failing instruction's address; -1 when there is none
  bool after = false;    // the check failed after that instruction sent pc elsewhere
  int line = 0;          // the instruction's source line, counted from 1; 0 when unknown
  std::string source;    // the statement on that line, without its comment
  int row = 0;           // the number of the statement's row in the window's listing; 0 when none
  std::string note;      // what else to do about it, or empty

  // A few short lines, e.g. "Division by zero\nat 10127\nline 36: div A D", or with a listing
  // row "line 36 (row 0018): div A D".
  std::string Text() const;
};

MachineErrorExplanation explain_machine_error(const CPU& cpu, const Assembler& assembler);

// When the address of the failed check is the placeholder of a label operand that was never
// filled in, which label that is, e.g. "the placeholder of label :lop (line 7), which is not
// defined"; else empty.
std::string unfilled_label_cause(const CPU& cpu, const Assembler& assembler);

// The source line and statement an address was assembled from; false when it has none.
bool source_line_of(const Assembler& assembler, int address, int* line, std::string* statement);
