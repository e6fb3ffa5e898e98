#pragma once

class Fl_Widget;
class EditorWindow;

// Assembles the editor's text into the machine and, on success, makes the program runnable.
// Returns whether the program assembled.
bool assemble_it(EditorWindow* editor);
// Shows an assembler message in the toolkit's modal alert box: the window's message sink.
void alert_message(const char* message, void* context);
// The main window's "Assemble" button; the user data is the MainWindow.
void assemble_it_cb(Fl_Widget* w, void* window);
// The editor's "Assemble..." menu item; the user data is the EditorWindow.
void assemble_cb(Fl_Widget* w, void* editor);
