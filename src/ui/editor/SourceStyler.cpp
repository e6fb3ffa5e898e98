#include "ui/editor/SourceStyler.h"

namespace {
// A start recorded before a change, moved to where it stands in the changed text; one inside the
// removed text counts as being at the change.
int moved(int start, int position, int inserted, int deleted) {
  if (start >= position + deleted) return start + inserted - deleted;
  if (start >= position) return position;
  return start;
}

// Where the program stands at the start of the line beginning at `line`, given where its parts
// begin.
SourcePart part_at(int line, int code_start, int first_end) {
  if (first_end >= 0 && first_end < line) return SourcePart::kBehindEnd;
  if (code_start >= 0 && code_start < line) return SourcePart::kCode;
  return SourcePart::kData;
}
}  // namespace

SourcePart SourceStyler::StyleLines(StyledSource& source, int start, int end, SourcePart part) {
  std::string text = source.Text(start, end);
  std::string styles(text.size(), kPlainStyle);
  const SourceParts found =
      style_source(text.c_str(), static_cast<int>(text.size()), &part, &styles[0]);
  if (found.code >= 0) code_start_ = start + found.code;
  if (found.first_end >= 0) first_end_ = start + found.first_end;
  source.SetStyles(start, styles);
  return part;
}

SourceStyler::Range SourceStyler::RestyleAll(StyledSource& source) {
  code_start_ = -1;
  first_end_ = -1;
  StyleLines(source, 0, source.Length(), SourcePart::kData);
  return {0, source.Length()};
}

SourceStyler::Range SourceStyler::Restyle(StyledSource& source, int position, int inserted,
                                          int deleted) {
  // The parts' old beginnings in the new text.
  const int old_code = moved(code_start_, position, inserted, deleted);
  const int old_end = moved(first_end_, position, inserted, deleted);

  int start = source.LineStart(position);
  SourcePart part = part_at(start, old_code, old_end);
  code_start_ = old_code < start ? old_code : -1;
  first_end_ = old_end < start ? old_end : -1;
  int end = source.NextLineStart(position + inserted);
  part = StyleLines(source, start, end, part);

  // Lines behind the change were styled knowing where the program stood before them; restyle
  // them until that agrees again.
  while (end < source.Length() && part != part_at(end, old_code, old_end)) {
    int next = source.NextLineStart(end);
    part = StyleLines(source, end, next, part);
    end = next;
  }
  // Beginnings not found up to here lie behind the restyled lines, where they were.
  if (part == SourcePart::kData) code_start_ = old_code >= end ? old_code : -1;
  if (part != SourcePart::kBehindEnd) first_end_ = old_end >= end ? old_end : -1;
  return {start, end};
}
