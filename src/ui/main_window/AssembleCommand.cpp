#include "ui/main_window/AssembleCommand.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/fl_ask.H>

#include <cstdlib>
#include <string>

#include "assembler/Assembler.h"
#include "assembler/UndefinedLabelWarnings.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RunDriver.h"
#include "ui/main_window/SourceView.h"

void alert_message(const char* message, void*) {
  fl_alert("%s", message);
}

bool assemble_it(EditorWindow* editor) {
  if (!editor || !editor->main_window) return false;
  MainWindow* window = editor->main_window;
  Assembler* assembler = window->assembled_program();
  if (!assembler || !window->machine()) return false;

  char* text = editor->buffer()->text();
  if (!text) return false;
  const std::string source(text);
  std::free(text);

  // The assembler keeps its own copy of the text for as long as the listing and the grid show
  // it, and replaces it in the same step as it assembles: nothing draws from the old copy between.
  window->KeepBreakpointLines();
  const AssemblyResult result = assembler->Assemble(window->machine(), source);
  if (assembler->source_mapped) window->ShowAssembledListing();
  // Memory now holds what was assembled of the new text: nothing of the old program may go on.
  window->ProgramAssembled(result.ok());
  if (!result.ok()) {
    window->ShowRunState();
    // The alerts have been answered; the editor now leads to the line of the first.
    if (!assembler->messages.empty()) editor->ShowLineAt(assembler->messages.front().position);
    return false;
  }
  // A run that goes on keeps its buttons; Stop or the end then offers the new program.
  window->run().ProgramLoaded();
  if (!result.warnings.empty() && assembler->message_sink) {
    const std::string warnings = warnings_alert(result.warnings);
    assembler->message_sink(warnings.c_str(), assembler->message_context);
  }
  return true;
}

void assemble_it_cb(Fl_Widget*, void* data) {
  MainWindow* window = static_cast<MainWindow*>(data);
  if (window && window->editor_window()) assemble_it(window->editor_window());
}

void assemble_cb(Fl_Widget*, void* data) {
  if (data) assemble_it(static_cast<EditorWindow*>(data));
}
