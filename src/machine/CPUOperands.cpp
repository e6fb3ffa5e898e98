// Placeholder bodies; instruction decoding is built here.
#include "machine/CPU.h"

void CPU::GetTwoArguments(char*, int*) {}
void CPU::GetOneArgument(int*) {}
int CPU::GetValue(char, int) { return 0; }
float CPU::FGetValue(char, int) { return 0; }
Destination CPU::GetAddress(char, int) { return {}; }
Destination CPU::FGetAddress(char, int) { return {}; }
