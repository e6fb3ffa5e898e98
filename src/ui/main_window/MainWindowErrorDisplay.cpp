// The main window's account of a run-time error: the machine's record of the failed check, put
// into words with the assembler's source map, below the PC output and in the ERR light's tooltip,
// and the failing instruction marked in the listing and the grid.
#include <FL/Fl_Box.H>

#include <string>

#include "assembler/MachineErrorExplanation.h"
#include "machine/CPU.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/SourceView.h"

namespace {
constexpr const char* kErrorLightTip = "Indicates a runtime error.";
}  // namespace

void MainWindow::ShowMachineError() {
  if (!error_explanation_ || !err_box) return;
  std::string text;
  int failing = -1;
  if (cpu && assembler && cpu->error_code != 0) {
    MachineErrorExplanation explanation = explain_machine_error(*cpu, *assembler);
    // The listing numbers its rows, not source lines: both numbers lead to the statement.
    if (source_view) explanation.row = source_view->StatementRowNumber(explanation.instruction);
    text = explanation.Text();
    failing = explanation.instruction;
  }
  const bool shown = !text.empty();
  error_explanation_->copy_label(shown ? text.c_str() : nullptr);
  if (shown) {
    err_box->copy_tooltip(text.c_str());
    error_explanation_->show();
  } else {
    err_box->tooltip(kErrorLightTip);
    error_explanation_->hide();
  }
  Fl_Double_Window::redraw();  // the window's background where the box was
  ShowMachineChanged();
  standing_on_error_ = shown;
  failing_address_ = failing;
  if (source_view) source_view->MarkFailingInstruction(failing);
}

int MainWindow::FollowedInstruction() const {
  if (standing_on_error_ && failing_address_ >= 0) return failing_address_;
  return cpu ? cpu->pc : 0;
}
