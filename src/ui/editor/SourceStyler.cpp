#include "ui/editor/SourceStyler.h"

#include "ui/editor/SourceStyle.h"

bool SourceStyler::StyleLines(StyledSource& source, int start, int end, bool in_code_part) {
  std::string text = source.Text(start, end);
  std::string styles(text.size(), kPlainStyle);
  int found = style_source(text.c_str(), static_cast<int>(text.size()), &in_code_part, &styles[0]);
  if (found >= 0) code_start_ = start + found;
  source.SetStyles(start, styles);
  return in_code_part;
}

SourceStyler::Range SourceStyler::RestyleAll(StyledSource& source) {
  code_start_ = -1;
  StyleLines(source, 0, source.Length(), false);
  return {0, source.Length()};
}

SourceStyler::Range SourceStyler::Restyle(StyledSource& source, int position, int inserted,
                                          int deleted) {
  // The code part's old beginning in the new text; one inside the removed text counts as being
  // at the change.
  int old_start = code_start_;
  if (old_start >= position + deleted) {
    old_start += inserted - deleted;
  } else if (old_start >= position) {
    old_start = position;
  }

  int start = source.LineStart(position);
  bool in_code_part = old_start >= 0 && old_start < start;
  code_start_ = in_code_part ? old_start : -1;
  int end = source.NextLineStart(position + inserted);
  in_code_part = StyleLines(source, start, end, in_code_part);

  // Lines behind the change were styled knowing whether the code part had begun before them;
  // restyle them until that agrees again.
  while (end < source.Length() && in_code_part != (old_start >= 0 && old_start < end)) {
    int next = source.NextLineStart(end);
    in_code_part = StyleLines(source, end, next, in_code_part);
    end = next;
  }
  if (!in_code_part) code_start_ = old_start >= end ? old_start : -1;
  return {start, end};
}
