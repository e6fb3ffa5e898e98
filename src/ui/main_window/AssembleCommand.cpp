#include "ui/main_window/AssembleCommand.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/fl_ask.H>

#include <cstdlib>
#include <cstring>
#include <new>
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

void assemble_it(EditorWindow* editor) {
  if (!editor || !editor->main_window) return;
  MainWindow* window = editor->main_window;
  Assembler* assembler = window->assembled_program();
  if (!assembler || !window->machine()) return;

  char* text = editor->buffer()->text();
  if (!text) return;
  // The assembler keeps its copy for as long as the listing and the grid show it, and releases
  // it with delete[].
  size_t size = std::strlen(text) + 1;
  char* copy = new (std::nothrow) char[size];
  if (!copy) {
    std::free(text);
    return;
  }
  std::memcpy(copy, text, size);
  std::free(text);

  // Release and assemble in one go: nothing draws from the old copy in between.
  window->KeepBreakpointLines();
  delete[] assembler->source_copy;
  assembler->source_copy = copy;
  const int failed = assembler->Assemble(window->machine(), copy);
  if (assembler->source_mapped) window->ShowAssembledListing();
  // Memory now holds what was assembled of the new text: nothing of the old program may go on.
  window->ProgramAssembled(failed == 0);
  if (failed) {
    window->ShowRunState();
    // The alerts have been answered; the editor now leads to the line of the first.
    if (!assembler->messages.empty()) editor->ShowLineAt(assembler->messages.front().position);
    return;
  }
  // A run that goes on keeps its buttons; Stop or the end then offers the new program.
  window->run().ProgramLoaded();
  if (!assembler->warnings.empty() && assembler->message_sink) {
    const std::string warnings = warnings_alert(assembler->warnings);
    assembler->message_sink(warnings.c_str(), assembler->message_context);
  }
}

void assemble_it_cb(Fl_Widget*, void* data) {
  MainWindow* window = static_cast<MainWindow*>(data);
  if (window && window->editor_window()) assemble_it(window->editor_window());
}

void assemble_cb(Fl_Widget*, void* data) {
  if (data) assemble_it(static_cast<EditorWindow*>(data));
}
