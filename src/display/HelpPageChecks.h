#pragma once

#include <string>

// The help page's table of the machine's checks is filled from the machine's own table of
// checks, so the page says in the same words what the machine says when a check fails. The rows
// stand between two markers in the page; filling them again replaces whatever stood there.
constexpr const char* kMachineChecksStart = "<!-- machine checks -->";
constexpr const char* kMachineChecksEnd = "<!-- end of machine checks -->";

// The table's rows, one a line: the words with their detail left open, the error code and the
// usual cause.
std::string machine_check_rows();

// The page with the rows between its markers made the machine's current ones. A page that lacks
// the markers (or has them out of order) is returned unchanged and ok is set false.
std::string with_machine_checks(const std::string& page, bool* ok = nullptr);
