#include "main/ProgramStart.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Shared_Image.H>
#include <FL/fl_ask.H>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "assembler/Assembler.h"
#include "main/CaseReplay.h"
#include "main/SimulatorCommandLine.h"
#include "main/ZoomStart.h"
#include "ui/PreferencesFile.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/AssembleCommand.h"
#include "ui/main_window/MainWindow.h"
#include "ui/zoom/ZoomFit.h"
#include "ui/zoom/ZoomPreference.h"

void setup_toolkit() {
  Fl::visual(FL_DOUBLE);
  Fl::scheme("gtk+");
  Fl::get_system_colors();
  fl_register_images();
  Fl::background(40, 40, 40);
  Fl::background2(60, 60, 60);
  Fl::foreground(255, 255, 255);
}

MainWindow* create_simulator() {
  MainWindow* window = new MainWindow();
  window->assembled_program()->message_sink = alert_message;
  return window;
}

void preload_source(MainWindow* window, const char* path) {
  if (!window || !path || !window->editor_window()) return;
  // The file becomes the document, as if opened with Open: its name in the title, its text
  // unmodified, Save writing back to it. A file started from the desktop is edited where it is.
  if (!window->editor_window()->LoadFile(path, -1)) {
    // The alert has said why; the window starts as it does without a file.
    window->OfferAssemble(false);
  }
}

void preload_from_command_line(MainWindow* window, int argc, char** argv) {
  SimulatorOptions options;
  std::string error;
  if (parse_simulator_options(argc, argv, &options, &error) && !options.program.empty())
    preload_source(window, options.program.c_str());
}

void apply_start_zoom(MainWindow* window, int asked, ZoomPreference* remembered) {
  int x, y, w, h;
  Fl::screen_work_area(x, y, w, h);
  const int fitting = fitting_zoom(w, h, MainWindow::kWidth, MainWindow::kHeight);
  const int chosen = start_zoom(asked, std::getenv("ZIB_ZOOM"), *remembered, fitting);
  // A zoom chosen on a larger screen, or asked for, never puts the window past this one.
  const int largest = largest_fitting_step(w, h, MainWindow::kWidth, MainWindow::kHeight);
  window->program_zoom().Set(std::min(chosen, largest));
  window->program_zoom().KeepOnScreen(window);
  window->program_zoom().Remember(remembered);
}

int run_simulator(int argc, char** argv) {
  SimulatorOptions options;
  const int status = answer_simulator_command_line(argc, argv, stdout, stderr, &options);
  if (status >= 0) return status;
  // Before anything asks the toolkit for a preference: a damaged file must not stop the start.
  const std::string preferences_news = set_aside_damaged_preferences(user_preferences_path());
  setup_toolkit();
  MainWindow* window = create_simulator();
  ZoomPreference preference;
  apply_start_zoom(window, options.zoom, &preference);
  if (!options.program.empty()) preload_source(window, options.program.c_str());
  window->show();
  if (!preferences_news.empty()) fl_alert("%s", preferences_news.c_str());
  if (!options.setup.empty()) replay_case(window, options.setup);
  Fl::run();
  return 0;
}
