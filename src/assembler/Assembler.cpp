// Placeholder bodies; the assembler is built here.
#include "assembler/Assembler.h"

#include <FL/fl_ask.H>

void alert_message(const char* message, void*) { fl_alert("%s", message); }

Assembler::Assembler()
    : cpu(nullptr), main_window(nullptr), label_count(0), reference_count(0),
      next_address(10000), source_copy(nullptr), error(0), message_sink(alert_message),
      message_context(nullptr) {
  for (Label& label : labels) {
    label.name[0] = '\0';
    label.address = -1;
  }
}

Assembler::~Assembler() { delete[] source_copy; }

int Assembler::Assemble(CPU*, char*) { return 1; }
char* Assembler::TwoArgument(char* text, unsigned short) { return text; }
char* Assembler::OneArgument(char* text, unsigned short) { return text; }
char* Assembler::NoArgument(char* text, unsigned short) { return text; }
void Assembler::ReplaceLabel(int) {}
