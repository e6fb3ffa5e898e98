// Placeholder bodies; the editor's file commands are built here.
#include "ui/editor/EditorWindow.h"

void load_file(char*, int) {}
void save_file(char*) {}
int check_save() { return 1; }
void new_cb(Fl_Widget*, void*) {}
void open_cb(Fl_Widget*, void*) {}
void insert_cb(Fl_Widget*, void*) {}
void save_cb() {}
void saveas_cb() {}
void close_cb(Fl_Widget*, void*) {}
void cut_cb(Fl_Widget*, void*) {}
void copy_cb(Fl_Widget*, void*) {}
void paste_cb(Fl_Widget*, void*) {}
void delete_cb(Fl_Widget*, void*) {}
