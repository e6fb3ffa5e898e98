// Placeholder bodies; find and replace are built here.
#include "ui/editor/EditorWindow.h"

void find_cb(Fl_Widget*, void*) {}
void find2_cb(Fl_Widget*, void*) {}
void replace_cb(Fl_Widget*, void*) {}
void replace2_cb(Fl_Widget*, void*) {}
void replall_cb(Fl_Widget*, void*) {}
void replcan_cb(Fl_Widget*, void*) {}
