// Placeholder bodies; the run drivers and execution buttons are built here.
#include "machine/ExecutionControl.h"

void cpu_execute(void*) {}
void cpu_step(void*) {}
void execute_cb(Fl_Widget*, void*) {}
void stop_cb(Fl_Widget*, void*) {}
void resume_cb(Fl_Widget*, void*) {}
void step_cb(Fl_Widget*, void*) {}
void reset_cb(Fl_Widget*, void*) {}
void delay_cb(Fl_Widget*, void*) {}
void delay_roller_cb(Fl_Widget*, void*) {}
