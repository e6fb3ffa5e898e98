// Placeholder bodies; the operand classifiers are built here.
#include "assembler/AddressingScheme.h"

int addressing_scheme(char*, int* value) {
  *value = 0;
  return -1;
}
int which_register(char*) { return -1; }
