#pragma once

#include <FL/Fl_Text_Display.H>

#include "ui/editor/SourceStyle.h"
#include "ui/editor/SourceStyler.h"
#include "ui/editor/TextBufferStyles.h"

class Fl_Text_Buffer;

// Colours the source in a text display: a style buffer beside the display's text buffer, kept up
// to date on every change of the text, and the table of colours and fonts for the styles. The
// display must not draw after its highlighting is gone: the window that holds both ends them
// together.
class SourceHighlighting {
 public:
  // Styles the display's whole text and follows its changes until destroyed.
  explicit SourceHighlighting(Fl_Text_Display* display);
  ~SourceHighlighting();
  SourceHighlighting(const SourceHighlighting&) = delete;
  SourceHighlighting& operator=(const SourceHighlighting&) = delete;

  // The style letters, one per character of the text.
  const Fl_Text_Buffer* styles() const { return styles_; }
  // The colour and font of a style.
  const Fl_Text_Display::Style_Table_Entry& entry(SourceStyle style) const {
    return table_[style - kPlainStyle];
  }

 private:
  static void text_modified_cb(int position, int inserted, int deleted, int restyled,
                               const char* deleted_text, void* highlighting);

  Fl_Text_Display* display_;
  Fl_Text_Buffer* text_;
  Fl_Text_Buffer* styles_;
  TextBufferStyles source_;
  SourceStyler styler_;
  Fl_Text_Display::Style_Table_Entry table_[kSourceStyleCount];
};
