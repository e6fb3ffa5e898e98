#pragma once

#include <string>
#include <vector>

#include "assembler/Assembler.h"

// How many undefined labels one alert lists by name; the rest are counted.
constexpr int kListedUndefinedLabels = 10;

// "Warning: label :lop is not defined (line 7)"
std::string undefined_label_warning(const UndefinedLabel& label);

// One text for all of them: the first ten warnings, one a line, then how many more there are.
// Empty when there are none.
std::string undefined_labels_alert(const std::vector<UndefinedLabel>& labels);
