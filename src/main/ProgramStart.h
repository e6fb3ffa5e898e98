#pragma once

class MainWindow;

// The toolkit's look: double-buffered drawing, the "gtk+" scheme and the dark colours.
void setup_toolkit();

// Creates the main window, then the machine and the assembler, and wires them together.
MainWindow* create_simulator();

// Loads the source file at path into the shared text buffer, as the command line asks. A file
// that cannot be opened is skipped silently; a text of 999,999 characters or more is cut with an
// alert.
void preload_source(MainWindow* window, const char* path);

// Preloads the file named by the first command-line argument, if there is one; further
// arguments are ignored.
void preload_from_command_line(MainWindow* window, int argc, char** argv);

// The whole program: set-up, window, optional preload of argv[1], event loop.
int run_simulator(int argc, char** argv);
