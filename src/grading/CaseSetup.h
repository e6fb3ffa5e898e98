#pragma once

#include <string>

#include "grading/Suite.h"

class Assembler;
class CPU;

// The address a suite's address stands for in this program, checked to leave length bytes
// inside memory. False with the problem in words for a label the program does not define or an
// address outside memory.
bool resolve_address(const SuiteAddress& address, const Assembler& assembler, long long length,
                     int* resolved, std::string* problem);

// A register value as the suite writes it: a number, or a label's address.
bool resolve_value(const SuiteAddress& value, const Assembler& assembler, int* resolved,
                   std::string* problem);

// The state a case's run starts from, as its checks compare with it.
struct PreparedCase {
  int return_address = -1;  // where a subroutine returns to end the case; -1: a whole program
  int sp = 0;               // before the return address was pushed
  int int_registers[8] = {};
  float float_registers[8] = {};
};

// Sets the case up on a machine that holds the assembled program and was just initialised:
// random fills, then memory, registers, and the start. A subroutine start pushes the address of
// the program's last end instruction as its return address. False with the problem, prefixed by
// the suite key, when an address cannot be used with this program.
bool apply_case_setup(const SuiteCase& one, const Assembler& assembler, CPU* cpu,
                      PreparedCase* prepared, std::string* problem);

// Checks that every address the case's expectations name exists in this program.
bool check_expect_addresses(const SuiteCase& one, const Assembler& assembler, std::string* problem);

// The bytes a random fill writes: the same seed gives the same bytes on every machine.
void random_bytes(unsigned long long seed, unsigned char* bytes, long long length);
