#pragma once

class CPU;
class MainWindow;

// A label definition: its name with the leading ":" and the address it names.
struct Label {
  char name[256];
  int address;
};

// What the source says about one memory address: positions in the assembled copy of the text,
// or kNone.
struct SourceMapEntry {
  static constexpr int kNone = -1;
  int line = kNone;   // first character of the statement, or the ";" of a comment line
  int label = kNone;  // the ":" of the label definition that names this address
};

// Turns Zib source text into data and machine code in the machine's memory, from address 10000,
// in two passes: placement and label definitions, then label resolution.
class Assembler {
 public:
  static constexpr int kMaxLabels = 1024;
  static constexpr int kMaxReferences = 1024;
  static constexpr int kMaxLabelLength = 255;

  // Where messages go. The window shows each in a modal alert; the command-line runner, the tests
  // and the fuzzer may send them elsewhere.
  using MessageSink = void (*)(const char* message, void* context);

  Assembler();
  ~Assembler();
  Assembler(const Assembler&) = delete;
  Assembler& operator=(const Assembler&) = delete;

  // Assembles the zero-terminated text, which must be source_copy itself. Returns 0 on success,
  // 1 after an error.
  int Assemble(CPU* cpu, char* text);
  char* TwoArgument(char* text, unsigned short base);
  char* OneArgument(char* text, unsigned short base);
  char* NoArgument(char* text, unsigned short code);
  void ReplaceLabel(int address);

  CPU* cpu;
  MainWindow* main_window;
  Label labels[kMaxLabels];
  int label_count;
  int references[kMaxReferences];
  int reference_count;
  int next_address;
  SourceMapEntry source_map[1048576];
  char* source_copy;
  int error;

  MessageSink message_sink;
  void* message_context;
};

// Shows a message in the toolkit's modal alert box; the default message sink.
void alert_message(const char* message, void* context);
