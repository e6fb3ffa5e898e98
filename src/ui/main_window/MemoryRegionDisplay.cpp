// Placeholder bodies; the grid's drawing and navigation are built here.
#include "ui/main_window/MemoryRegion.h"

void MemoryRegion::draw() { Fl_Group::draw(); }
int MemoryRegion::handle(int event) { return Fl_Group::handle(event); }
void MemoryRegion::UpdateAbsolute() {}
void trim_trailing_spaces(char*) {}
