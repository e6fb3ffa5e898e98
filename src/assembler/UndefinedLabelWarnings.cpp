#include "assembler/UndefinedLabelWarnings.h"

#include <algorithm>

std::string undefined_label_warning(const UndefinedLabel& label) {
  return "Warning: label " + label.name + " is not defined (line " + std::to_string(label.line) +
         ")";
}

std::string undefined_labels_alert(const std::vector<UndefinedLabel>& labels) {
  std::string text;
  const size_t listed = std::min(labels.size(), static_cast<size_t>(kListedUndefinedLabels));
  for (size_t i = 0; i < listed; ++i) {
    if (i > 0) text += '\n';
    text += undefined_label_warning(labels[i]);
  }
  const size_t more = labels.size() - listed;
  if (more > 0) {
    text += "\n... and " + std::to_string(more) + " more undefined label" + (more == 1 ? "" : "s");
  }
  return text;
}
