// Placeholder bodies; the screen's drawing and colour controls are built here.
#include "ui/main_window/MyScreen.h"

void MyScreen::draw() { Fl_Box::draw(); }
void screen_color_cb(Fl_Widget*, void*) {}
void reverse_color_cb(Fl_Widget*, void*) {}
void brightness_cb(Fl_Widget*, void*) {}
void contrast_cb(Fl_Widget*, void*) {}
