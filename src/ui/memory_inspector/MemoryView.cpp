// Placeholder bodies; the memory view window is built here.
#include "ui/memory_inspector/MemoryView.h"

MemoryView::MemoryView(MainWindow* window, int start, int w, int h, const char* label)
    : Fl_Double_Window(w, h, label), main_window(window), start_address(start), cells{},
      address_labels{}, info_box(nullptr), byte_input(nullptr), integer_input(nullptr),
      float_input(nullptr), string_input(nullptr), address_output(nullptr),
      cancel_button(nullptr), editing(0), edit_cell(nullptr) {}
void MemoryView::draw() { Fl_Double_Window::draw(); }
int MemoryView::handle(int event) { return Fl_Double_Window::handle(event); }
void MemoryView::Populate() {}
void memory_view_cb(Fl_Widget*, void*) {}
void mv_jump_addr_cb(Fl_Widget*, void*) {}
void mv_refresh_cb(Fl_Widget*, void*) {}
void mem_cell_set_cb(Fl_Widget*, void*) {}
void mv_input_cb(Fl_Widget*, void*) {}
void mv_cancel_input_cb(Fl_Widget*, void*) {}
