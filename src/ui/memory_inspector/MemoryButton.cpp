// Placeholder bodies; the memory view's cells are built here.
#include "ui/memory_inspector/MemoryButton.h"

MemoryButton::MemoryButton(int x, int y, int w, int h, const char* label)
    : Fl_Button(x, y, w, h, label), address(0), view(nullptr) {}
int MemoryButton::handle(int event) { return Fl_Button::handle(event); }
void MemoryButton::Info() {}
