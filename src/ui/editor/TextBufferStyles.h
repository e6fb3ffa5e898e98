#pragma once

#include <string>

#include "ui/editor/SourceStyler.h"

class Fl_Text_Buffer;

// A text buffer and its style buffer, as the source styler reads and writes them. Keeps the style
// buffer one letter per character of the text.
class TextBufferStyles : public StyledSource {
 public:
  TextBufferStyles(Fl_Text_Buffer* text, Fl_Text_Buffer* styles) : text_(text), styles_(styles) {}

  // Makes room in the style buffer for a change of the text (plain letters for new text).
  void Follow(int position, int inserted, int deleted);

  int Length() const override;
  int LineStart(int position) const override;
  int NextLineStart(int position) const override;
  std::string Text(int start, int end) const override;
  void SetStyles(int start, const std::string& styles) override;

 private:
  Fl_Text_Buffer* text_;
  Fl_Text_Buffer* styles_;
};
