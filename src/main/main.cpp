/*
 * Hands the arguments over and returns run_simulator's result as the exit status.
 */
#include "main/ProgramStart.h"

int main(int argc, char** argv) { return run_simulator(argc, argv); }
