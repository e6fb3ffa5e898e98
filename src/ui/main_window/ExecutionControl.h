#pragma once

class Fl_Widget;

// Timeout drivers; the argument is the MainWindow.
void cpu_execute(void* window);  // one step of a continuous run, then re-arm
void cpu_step(void* window);     // one single step, then halt

// The execution buttons and delay controls; the user data is the MainWindow.
void execute_cb(Fl_Widget* w, void* window);
void stop_cb(Fl_Widget* w, void* window);
void resume_cb(Fl_Widget* w, void* window);
void step_cb(Fl_Widget* w, void* window);
void reset_cb(Fl_Widget* w, void* window);
void delay_cb(Fl_Widget* w, void* window);
void delay_roller_cb(Fl_Widget* w, void* window);
