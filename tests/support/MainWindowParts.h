#pragma once

#include <memory>

#include "ui/main_window/MainWindow.h"

class Fl_Box;
class Fl_Output;
class Fl_Input;
class DelayField;
class Fl_Button;
class Fl_Repeat_Button;
class Fl_Light_Button;
class Fl_Roller;
class Fl_Dial;
class HelpWindow;
class Fl_Widget;
class CPU;
class MemoryRegion;
class MemoryView;
class MyScreen;
class SourceView;

// The main window's widgets and display state as the tests see them: the window keeps them
// private, and this view, its friend, lends them to a test to read, to click as a user does,
// and to set up a state (Update Mode) that a test would otherwise reach through several steps.
struct MainWindowParts {
  explicit MainWindowParts(MainWindow* window);

  Fl_Box* const& lt_box;
  Fl_Box* const& eq_box;
  Fl_Box* const& gt_box;
  Fl_Box* const& err_box;
  Fl_Box* const& exec_box;
  Fl_Output* const (&int_register_outputs)[8];
  Fl_Output* const (&float_register_outputs)[8];
  Fl_Output* const& sp_output;
  Fl_Output* const& pc_output;
  Fl_Button* const& execute_button;
  Fl_Button* const& stop_button;
  Fl_Button* const& resume_button;
  Fl_Repeat_Button* const& reset_button;
  Fl_Repeat_Button* const& step_button;
  Fl_Repeat_Button* const& back_button;
  DelayField* const& delay_input;
  Fl_Roller* const& delay_roller;
  Fl_Light_Button* const& user_mode_button;
  Fl_Light_Button* const& sp_mode_button;
  Fl_Light_Button* const& pc_mode_button;
  Fl_Light_Button* const& mem_mode_button;
  Fl_Light_Button* const& vid_mode_button;
  Fl_Button* const& edit_button;
  Fl_Button* const& ascii_view_button;
  Fl_Button* const& help_button;
  Fl_Button* const& assemble_button;
  Fl_Input* const& address_input;
  Fl_Light_Button* const& update_mode_button;
  Fl_Button* const& color_button;
  Fl_Button* const& reverse_button;
  Fl_Dial* const& brightness_dial;
  Fl_Dial* const& contrast_dial;
  HelpWindow* const& help_window;
  Fl_Widget* const& read_widget;
  Fl_Widget* const& write_widget;
  const int& access_cell;
  const int& access_address;
  int& display_enabled;
  int& update_mode;
  const bool& program_stale;
  MemoryRegion* const& memory_region;
  SourceView* const& source_view;
  MyScreen* const& screen;
  // The "ASCII View", once opened: the tests take it down with the window.
  MemoryView*& memory_view;
  // The machine, which a test may take away to see that nothing acts without one.
  std::unique_ptr<CPU>& machine;
};

inline MainWindowParts::MainWindowParts(MainWindow* window)
    : lt_box(window->lt_box),
      eq_box(window->eq_box),
      gt_box(window->gt_box),
      err_box(window->err_box),
      exec_box(window->exec_box),
      int_register_outputs(window->int_register_outputs),
      float_register_outputs(window->float_register_outputs),
      sp_output(window->sp_output),
      pc_output(window->pc_output),
      execute_button(window->execute_button),
      stop_button(window->stop_button),
      resume_button(window->resume_button),
      reset_button(window->reset_button),
      step_button(window->step_button),
      back_button(window->back_button),
      delay_input(window->delay_input),
      delay_roller(window->delay_roller),
      user_mode_button(window->user_mode_button),
      sp_mode_button(window->sp_mode_button),
      pc_mode_button(window->pc_mode_button),
      mem_mode_button(window->mem_mode_button),
      vid_mode_button(window->vid_mode_button),
      edit_button(window->edit_button),
      ascii_view_button(window->ascii_view_button),
      help_button(window->help_button),
      assemble_button(window->assemble_button),
      address_input(window->address_input),
      update_mode_button(window->update_mode_button),
      color_button(window->color_button),
      reverse_button(window->reverse_button),
      brightness_dial(window->brightness_dial),
      contrast_dial(window->contrast_dial),
      help_window(window->help_window),
      read_widget(window->read_widget),
      write_widget(window->write_widget),
      access_cell(window->access_cell),
      access_address(window->access_address),
      display_enabled(window->display_enabled),
      update_mode(window->update_mode),
      program_stale(window->program_stale),
      memory_region(window->memory_region),
      source_view(window->source_view),
      screen(window->screen),
      memory_view(window->memory_view),
      machine(window->cpu) {}

inline MainWindowParts parts(MainWindow* window) {
  return MainWindowParts(window);
}
