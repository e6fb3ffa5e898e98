/*
 * Words the warning for one undefined label and joins an assembly's warnings into one text of
 * limited length.
 */
#include "assembler/UndefinedLabelWarnings.h"

#include <algorithm>

std::string undefined_label_warning(const UndefinedLabel& label) {
  return "Warning: label " + label.name + " is not defined (line " + std::to_string(label.line) +
         ")";
}

std::string warnings_alert(const std::vector<AssemblerWarning>& warnings) {
  std::string text;
  const size_t listed = std::min(warnings.size(), static_cast<size_t>(kListedWarnings));
  for (size_t i = 0; i < listed; ++i) {
    if (i > 0) text += '\n';
    text += warnings[i].text;
  }
  const size_t more = warnings.size() - listed;
  if (more > 0) {
    // The whole list is checked, not just the unlisted rest: 12 undefined labels end in "... and 2
    // more undefined labels", but one other warning among them makes it "2 more warnings".
    const bool all_labels =
        std::all_of(warnings.begin(), warnings.end(),
                    [](const AssemblerWarning& warning) { return warning.undefined_label; });
    text += "\n... and " + std::to_string(more) + " more " +
            (all_labels ? "undefined label" : "warning") + (more == 1 ? "" : "s");
  }
  return text;
}
