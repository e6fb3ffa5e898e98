#pragma once

#include <string>

// The folder of the running executable, or empty when the system does not say. Data that ships
// with the program (the help page, the examples) is looked for from there.
std::string executable_directory();
