/*
 * Builds the table rows of the machine's checks and splices them between a page's two markers,
 * keeping both markers so that the page can be filled again.
 */
#include "display/HelpPageChecks.h"

#include "machine/MachineCheck.h"

std::string machine_check_rows() {
  std::string rows;
  for (const MachineCheckInfo& info : machine_checks) {
    rows += "<tr><td>" + machine_check_pattern(info, "<i>", "</i>") + "</td><td>" +
            std::to_string(info.code) + "</td><td>" + info.cause + "</td></tr>\n";
  }
  return rows;
}

std::string with_machine_checks(const std::string& page, bool* ok) {
  const std::string start = kMachineChecksStart;
  const size_t start_at = page.find(start);
  // The end marker is sought only from the start marker on, so a pair in the wrong order counts as
  // missing.
  const size_t end_at =
      start_at == std::string::npos ? std::string::npos : page.find(kMachineChecksEnd, start_at);
  if (ok) *ok = end_at != std::string::npos;
  if (end_at == std::string::npos) return page;
  const size_t rows_at = start_at + start.size();
  return page.substr(0, rows_at) + "\n" + machine_check_rows() + page.substr(end_at);
}
