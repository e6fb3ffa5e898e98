/*
 * Passes the styler's reads to the text buffer and its writes to the style buffer. After a text
 * change, Follow must run before SetStyles, which replaces letters by position and so needs both
 * buffers equally long.
 */
#include "ui/editor/TextBufferStyles.h"

#include <FL/Fl_Text_Buffer.H>

#include <cstdlib>

#include "ui/editor/SourceStyle.h"

void TextBufferStyles::Follow(int position, int inserted, int deleted) {
  if (deleted > 0) styles_->remove(position, position + deleted);
  if (inserted > 0) styles_->insert(position, std::string(inserted, kPlainStyle).c_str());
}

int TextBufferStyles::Length() const {
  return text_->length();
}

int TextBufferStyles::LineStart(int position) const {
  return text_->line_start(position);
}

int TextBufferStyles::NextLineStart(int position) const {
  // For "ab\ncd", position 0 gives 3, and position 3 gives 5, the text's length.
  int end = text_->line_end(position);
  return end < text_->length() ? end + 1 : end;
}

std::string TextBufferStyles::Text(int start, int end) const {
  char* range = text_->text_range(start, end);
  std::string text(range, static_cast<size_t>(end - start));
  // text_range returns an allocated copy that the caller must free.
  std::free(range);
  return text;
}

void TextBufferStyles::SetStyles(int start, const std::string& styles) {
  styles_->replace(start, start + static_cast<int>(styles.size()), styles.c_str());
}
