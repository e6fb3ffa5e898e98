#pragma once

#include <string>
#include <vector>

// The folder of example programs: beside the executable (as the build tree has it), else in the
// documentation folder of the tree the executable is installed in
// (<exe dir>/../share/doc/zib-cpu/examples), else in the one chosen at build time. Empty when
// none of them exists.
std::string find_example_folder();

// The example programs (*.zib) in a folder, as paths, sorted by name.
std::vector<std::string> example_programs(const std::string& folder);
