// Placeholder body; the window's drawing and the data-flow arrow are built here.
#include "ui/main_window/MainWindow.h"

void MainWindow::draw() { Fl_Double_Window::draw(); }
