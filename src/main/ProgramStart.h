#pragma once

class MainWindow;
class ZoomPreference;

// The toolkit's look: double-buffered drawing, the "gtk+" scheme and the dark colours.
void setup_toolkit();

// Creates the main window, then the machine and the assembler, and wires them together.
MainWindow* create_simulator();

// Opens the source file at path as the editor's document, as the command line asks: the editor
// takes its name and its unmodified text, and Save writes back to it. A file that cannot be read
// (missing, unreadable, not a regular text file, 999,999 characters or more) is not loaded: an
// alert gives the path and the reason, and the window starts as without a file.
void preload_source(MainWindow* window, const char* path);

// Opens the program file the command line names, if it names one; a command line the simulator
// refuses (see SimulatorCommandLine.h) opens none.
void preload_from_command_line(MainWindow* window, int argc, char** argv);

// Sets the window's zoom as the program starts (see start_zoom), no larger than the largest step
// at which the window fits the screen's work area, keeps the window on its screen from then on
// (no step up past that screen) and keeps choices made with the keys in remembered, which must
// outlive the window.
void apply_start_zoom(MainWindow* window, int asked, ZoomPreference* remembered);

// The whole program: the command line, set-up, window, the program file it names if any, event
// loop. With "--setup SUITE.json:CASE PROGRAM.zib" the program opens with a graded case's setup
// applied, stopped at its start.
int run_simulator(int argc, char** argv);
