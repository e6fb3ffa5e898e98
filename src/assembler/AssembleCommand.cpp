// Placeholder bodies; the assemble command is built here.
#include "assembler/AssembleCommand.h"

void assemble_it(EditorWindow*) {}
void assemble_it_cb(Fl_Widget*, void*) {}
void assemble_cb(Fl_Widget*, void*) {}
