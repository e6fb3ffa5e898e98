#pragma once

#include <string>

#include "ui/editor/SourceStyle.h"

// The source text and its style letters as the styler reads and writes them: the editor's text
// and style buffers, or plain strings.
class StyledSource {
 public:
  virtual ~StyledSource() = default;
  virtual int Length() const = 0;
  virtual int LineStart(int position) const = 0;
  // Just behind the line feed that ends the line holding position, or the end of the text.
  virtual int NextLineStart(int position) const = 0;
  // The characters [start, end); a zero byte follows them in the string.
  virtual std::string Text(int start, int end) const = 0;
  // Replaces the style letters from start on, one per character.
  virtual void SetStyles(int start, const std::string& styles) = 0;
};

// Keeps the styles of a source text up to date as it changes. A line's styles depend on its own
// text and on where the program stands before it (data part, code part, behind the first end),
// so after a change only the changed lines are styled again, and the lines behind them until
// that agrees with where the program stood when they were styled.
class SourceStyler {
 public:
  // The restyled characters [start, end).
  struct Range {
    int start;
    int end;
  };

  // Styles the whole text.
  Range RestyleAll(StyledSource& source);
  // After `inserted` characters took the place of `deleted` ones at position (the styles already
  // hold one letter per character of the new text), restyles what the change can affect.
  Range Restyle(StyledSource& source, int position, int inserted, int deleted);

 private:
  // Styles the whole lines [start, end), the program standing at `part` before them; returns
  // where it stands at their end.
  SourcePart StyleLines(StyledSource& source, int start, int end, SourcePart part);

  // Where the first statement of the code part stands, or -1 while the text has none.
  int code_start_ = -1;
  // Where the first "end" stands, or -1 while the text has none.
  int first_end_ = -1;
};
