#pragma once

class Fl_Widget;
class EditorWindow;

// The main window's own callbacks; the user data is always the MainWindow.
void close_main_window_cb(Fl_Widget* w, void* data);
void raise_editor_cb(Fl_Widget* w, void* window);
void raise_help_cb(Fl_Widget* w, void* window);
void update_mode_cb(Fl_Widget* w, void* window);
void absolute_address_cb(Fl_Widget* w, void* window);
void set_monitor_mode_cb(Fl_Widget* w, void* window);
void back_cb(Fl_Widget* w, void* window);

// Called by the editor: focus back to the grid when it closes, and the execution buttons made
// inactive whenever the source text changes.
void memory_region_take_focus(EditorWindow* e);
void clear_execute_mode(EditorWindow* e);
