#pragma once

#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/SourceMap.h"

class CPU;
struct InstructionInfo;

// A label definition: its name with the leading ":" and the address it names.
struct Label {
  char name[256];
  int address;
};

// A message of the assembler and where it stopped reading: a position in the assembled copy of
// the text and that position's line, counted from 1.
struct AssemblerMessage {
  std::string text;
  int position;
  int line;
};

// A label operand whose placeholder is never replaced by an address (it names no label, or it
// stands behind the first end): the name with its ":", and where it is written.
struct UndefinedLabel {
  std::string name;
  int position;
  int line;
};

// A warning of the assembler: a statement that assembles, but perhaps not as it was meant. The
// assembly still succeeds.
struct AssemblerWarning {
  std::string text;
  int position;  // in the assembled copy of the text
  int line;
  bool undefined_label;  // a label operand that names no label
};

// What became of an assembly.
struct AssemblyResult {
  int error = 0;        // 0: the program is in memory; 1: an error stopped the assembly
  std::string message;  // the error's message, empty after success
  int line = 0;         // the error's line, counted from 1
  int position = -1;    // and its position in the text
  std::vector<AssemblerWarning> warnings;  // as Assembler::warnings holds them
  bool ok() const { return error == 0; }
};

// Turns Zib source text into data and machine code in the machine's memory, from address 10000,
// in two passes: placement and label definitions, then label resolution.
class Assembler {
 public:
  static constexpr int kMaxLabels = 1024;
  static constexpr int kMaxReferences = 1024;
  static constexpr int kMaxLabelLength = 255;

  // Where messages go: the standard error stream unless set. The window shows each in a modal
  // alert; the command-line runner, the tests and the fuzzer may send them elsewhere.
  using MessageSink = void (*)(const char* message, void* context);

  Assembler();
  ~Assembler();
  Assembler(const Assembler&) = delete;
  Assembler& operator=(const Assembler&) = delete;

  // Takes its own copy of text, which source_copy then holds for the source map and the label
  // references, and assembles it into the machine's memory. Messages also go to the sink.
  AssemblyResult Assemble(CPU* cpu, std::string_view text);
  // Takes its own copy of text as source_copy without assembling it, for a program placed in
  // memory by other means whose source map is filled in by hand. Returns false, keeping the
  // previous text, when there is no memory for the copy.
  bool KeepText(std::string_view text);
  // Assembles the zero-terminated text, which must be source_copy itself: the source map and the
  // label references hold positions in it. Returns 0 on success, 1 after an error (any other text
  // is refused with 1 and changes nothing).
  int Assemble(CPU* cpu, char* text);
  // Steps of Assemble. The three encoders take the text just behind the mnemonic and return
  // where reading stopped: the end of the line on success, a place inside it after an error.
  // base and code are the instruction number times ten.
  const char* TwoArgument(const char* text, unsigned short base);
  const char* OneArgument(const char* text, unsigned short base);
  const char* NoArgument(const char* text, unsigned short code);
  // Puts the label's address into the operand value at address when it holds a pending reference.
  void ReplaceLabel(int address);

  CPU* cpu;
  Label labels[kMaxLabels];
  int label_count;
  int references[kMaxReferences];
  int reference_count;
  int next_address;
  SourceMap source_map;
  // The text of the latest assembly, owned by the assembler and released with delete[].
  char* source_copy;
  int error;
  // Whether the last assembly reached the end instruction, so that the source map covers the text
  // and a listing can show it (labels may still have failed to resolve).
  bool source_mapped;

  MessageSink message_sink;
  void* message_context;
  // Every message of the latest assembly, in order, with where it arose.
  std::vector<AssemblerMessage> messages;
  // The label operands of the latest assembly that name no label, in the order of the program.
  // The assembly still succeeds: an undefined label the program never reaches does no harm.
  std::vector<UndefinedLabel> undefined_labels;
  // The label operands behind the first end, which the second pass never fills in.
  std::vector<UndefinedLabel> labels_behind_end;
  // Every warning of the latest assembly, in the order of the text: undefined labels, labels
  // behind the first end and the slips that assemble into something other than they look.
  std::vector<AssemblerWarning> warnings;

  // The label the latest assembly defined with this name (its ":" included), or nullptr.
  const Label* FindLabel(std::string_view name) const;
  // Whether value is the unfilled operand of a label operand of the latest assembly.
  bool IsUnfilledLabelOperand(int value) const;
  // The label operand whose unfilled placeholder is `value`, or nullptr: an address a program
  // went to through an undefined label or a label behind the first end (*behind_end says which).
  const UndefinedLabel* UnfilledLabel(int value, bool* behind_end) const;

 private:
  const char* Statement(const char* text, bool* end_seen);
  // Warns of the slips in the instruction just assembled from the statement at text.
  void WarnOfSlips(const char* text, const InstructionInfo& info, bool behind_end);
  const char* DataDirective(const char* text);
  const char* CommentLine(const char* text);
  const char* LabelDefinition(const char* text);
  bool RecordReference(int scheme, const char* operand, int unfilled);
  void ResolveLabels();
  // Whether the next `bytes` bytes from the location counter lie in memory; reports them if not.
  bool Fits(const char* at, long long bytes);
  // Reports a message about the text at `at`; Fail also ends the assembly's first pass.
  void Fail(const char* at, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void Report(const char* at, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void Send(const char* at, const char* format, va_list arguments);
  AssemblyResult Result() const;
  // The source of the statement at or before a program address, for messages of the second pass.
  const char* SourceBefore(int address) const;
  int LineOf(const char* position) const;
  int Position(const char* text) const { return static_cast<int>(text - source_copy); }

  // One past the last map entry the latest assembly may have written: the next assembly clears
  // only up to there rather than the whole map.
  int map_end_;
  // The message of the error that stopped the latest assembly, when one did.
  int failure_ = -1;
  // The line of the last position LineOf counted to, so that the first pass, which asks in the
  // order of the text, counts every line feed once.
  mutable const char* counted_to_;
  mutable int counted_line_;
};
