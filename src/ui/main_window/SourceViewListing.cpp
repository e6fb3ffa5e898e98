// Placeholder bodies; the listing and its marks are built here.
#include "ui/main_window/SourceView.h"

int SourceView::handle(int event) { return Fl_Scroll::handle(event); }
void SourceView::Update() {}
void SourceView::HighlightCurrentSource() {}
