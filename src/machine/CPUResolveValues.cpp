// Placeholder body; the memory inspector's information text is built here.
#include "machine/CPU.h"

void CPU::ResolveValues(char* text, int) { text[0] = '\0'; }
