/*
 * Builds the black scroll area and its vertical pack, leaving room for the scroll bar and closing
 * the pack to later widgets.
 */
#include "ui/main_window/SourceView.h"

#include <FL/Fl.H>
#include <FL/Fl_Pack.H>

#include "ui/main_window/MainWindow.h"

SourceView::SourceView(int x, int y, int w, int h)
    : Fl_Scroll(x, y, w, h), main_window(nullptr), lines(nullptr) {
  color(FL_BLACK);
  lines = new Fl_Pack(x, y, w - kScrollBarWidth, h);
  lines->type(Fl_Pack::VERTICAL);
  lines->color(FL_BLACK);
  lines->box(FL_NO_BOX);
  lines->end();
}

SourceView::~SourceView() = default;
