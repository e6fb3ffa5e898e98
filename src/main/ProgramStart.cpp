#include "main/ProgramStart.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Shared_Image.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/fl_ask.H>

#include <cstdio>
#include <cstring>
#include <memory>

#include "assembler/Assembler.h"
#include "machine/CPU.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindow.h"

namespace {
constexpr int kChunkBufferSize = 255;           // a line-oriented read of at most 254 characters
constexpr int kAccumulationSize = 1000000;      // the loaded text stays below 999,999 characters
}  // namespace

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
  window->cpu = new CPU(window);
  // The assembler's tables, above all its source map, take megabytes: always on the heap.
  window->assembler = new Assembler();
  window->assembler->main_window = window;
  return window;
}

void preload_source(MainWindow* window, const char* path) {
  if (!window || !path) return;
  std::FILE* file = std::fopen(path, "r");
  if (!file) return;

  std::unique_ptr<char[]> text(new char[kAccumulationSize]);
  int length = 0;
  text[0] = '\0';
  char chunk[kChunkBufferSize];
  while (std::fgets(chunk, sizeof chunk, file)) {
    // fgets stops at a zero byte in the file as if the chunk ended there; count what it read.
    int chunk_length = static_cast<int>(std::strlen(chunk));
    if (length + chunk_length + 1 >= kAccumulationSize) {
      fl_alert("Zib source program is too long to be loaded.");
      break;
    }
    std::memcpy(text.get() + length, chunk, chunk_length + 1);
    length += chunk_length;
  }
  std::fclose(file);

  textbuf->text(text.get());
  window->assemble_button->activate();
}

void preload_from_command_line(MainWindow* window, int argc, char** argv) {
  if (argc > 1) preload_source(window, argv[1]);
}

int run_simulator(int argc, char** argv) {
  setup_toolkit();
  MainWindow* window = create_simulator();
  preload_from_command_line(window, argc, argv);
  window->show();
  Fl::run();
  return 0;
}
