// Placeholder bodies; execution control is built here.
#include "machine/CPU.h"

int CPU::Step() { return 0; }
void CPU::Execute() {}
void CPU::Resume() {}
