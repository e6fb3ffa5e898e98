#pragma once

#include <string>
#include <vector>

#include "assembler/Assembler.h"

// How many warnings one alert lists; the rest are counted.
constexpr int kListedWarnings = 10;

// "Warning: label :lop is not defined (line 7)"
std::string undefined_label_warning(const UndefinedLabel& label);

// One text for all of an assembly's warnings: the first ten, one a line, then how many more
// there are. Empty when there are none.
std::string warnings_alert(const std::vector<AssemblerWarning>& warnings);
