#pragma once

class Fl_Widget;
class MainWindow;

// The run driver's turns as toolkit callbacks; the argument is the MainWindow.
void cpu_execute(
    void* window);            // a turn of a continuous run: one instruction, or a batch at delay 0
void cpu_step(void* window);  // one single step, then halt

// The program reached its end instruction: the buttons return to idle, the next run starts afresh
// and the window shows everything again.
void run_ended(MainWindow* window);

// The execution buttons and delay controls; the user data is the MainWindow.
void execute_cb(Fl_Widget* w, void* window);
void stop_cb(Fl_Widget* w, void* window);
void resume_cb(Fl_Widget* w, void* window);
void step_cb(Fl_Widget* w, void* window);
void reset_cb(Fl_Widget* w, void* window);
void delay_cb(Fl_Widget* w, void* window);
void delay_roller_cb(Fl_Widget* w, void* window);
