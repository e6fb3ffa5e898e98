/*
 * Turns a suite-and-case argument into a stopped machine ready to be stepped. The argument is
 * split, the suite loaded and the case found before the editor's program is assembled, so a wrong
 * name leaves the machine as it was. Only then is the machine initialized, the case's setup laid
 * over it and the window told to show the result.
 */
#include "main/CaseReplay.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/fl_ask.H>

#include "assembler/Assembler.h"
#include "grading/CaseSetup.h"
#include "grading/Suite.h"
#include "machine/CPU.h"
#include "ui/main_window/AssembleCommand.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/RunDriver.h"
#include "ui/main_window/SourceView.h"

namespace {
// Returns false so that a caller can show the alert and give up in one statement.
bool refuse(const std::string& message) {
  fl_alert("%s", message.c_str());
  return false;
}
}  // namespace

bool split_replay_argument(const std::string& argument, std::string* suite_path,
                           std::string* case_name) {
  // The +5 steps over ".json" to the colon behind it: in "a.json:x:y" the match is at 1 and the
  // colon at 6, giving "a.json" and "x:y".
  size_t colon = argument.find(".json:");
  colon = colon == std::string::npos ? argument.find(':') : colon + 5;
  // A colon at 0 would leave the suite path empty, so it counts as no case named.
  if (colon == std::string::npos || colon == 0) return false;
  *suite_path = argument.substr(0, colon);
  *case_name = argument.substr(colon + 1);
  return true;
}

bool replay_case(MainWindow* window, const std::string& argument) {
  // Without a window, machine, program or editor this fails silently, with no alert.
  if (!window || !window->machine() || !window->assembled_program() || !window->editor_window())
    return false;
  std::string suite_path;
  std::string case_name;
  if (!split_replay_argument(argument, &suite_path, &case_name)) {
    return refuse("Replay: \"" + argument + "\" names no case: write SUITE.json:CASE.");
  }
  Suite suite;
  std::string error;
  if (!load_suite(suite_path, &suite, &error)) return refuse("Replay: " + error);
  const SuiteCase* one = suite.Find(case_name);
  if (!one) return refuse("Replay: " + suite_path + " has no case \"" + case_name + "\".");

  CPU* cpu = window->machine();
  // The assembler's alerts say what is wrong.
  if (!assemble_it(window->editor_window())) return false;

  // As Execute would start, but stopped: the case's setup goes on top of the fresh machine.
  cpu->Initialize();
  PreparedCase prepared;
  if (!apply_case_setup(*one, *window->assembled_program(), cpu, &prepared, &error)) {
    return refuse("Replay: " + suite_path + ": case \"" + case_name + "\": " + error);
  }
  // Set after the setup, so the machine waits whatever state the setup left it in.
  cpu->halted = 1;
  // The memory grid opens on the first memory the case wrote, where the student looks first.
  int shown;
  // Only the view depends on this address: if it can't be resolved, the grid stays where it is and
  // the replay goes on.
  if (!one->setup.memory.empty() &&
      resolve_address(one->setup.memory.front().at, *window->assembled_program(), 0, &shown,
                      &error)) {
    window->ShowMemoryAt(shown);
  }
  window->run().ProgramPrepared();
  window->ShowCurrentStatement();
  window->ShowMachineChanged();
  return true;
}
