/*
 * Checks an event's effect on the text length before the base editor sees it. Growth estimates the
 * net change in bytes, and handle swallows an event that would pass the document's limit.
 */
#include "ui/editor/SizeLimitedEditor.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include "assembler/ProgramFile.h"
#include "ui/editor/EditorDocument.h"

SizeLimitedEditor::SizeLimitedEditor(int x, int y, int w, int h, const EditorDocument& document)
    : Fl_Text_Editor(x, y, w, h), document_(document) {}

int SizeLimitedEditor::Growth(int event) const {
  int added = 0;
  if (event == FL_PASTE) {
    added = Fl::event_length();
  } else if (event == FL_KEYBOARD && !(Fl::event_state() & (FL_CTRL | FL_ALT | FL_META))) {
    const int key = Fl::event_key();
    if (key == FL_Enter || key == FL_KP_Enter || key == FL_Tab) {
      added = 1;
    } else if (Fl::event_length() > 0 && static_cast<unsigned char>(Fl::event_text()[0]) >= 0x20) {
      added = Fl::event_length();
    }
  }
  if (added == 0 || !buffer()) return 0;
  int start = 0, end = 0;
  const int selected = buffer()->selection_position(&start, &end) ? end - start : 0;
  // Pasting 10 bytes over 4 selected gives 6; a zero or negative result is never refused.
  return added - selected;
}

int SizeLimitedEditor::handle(int event) {
  const int growth = Growth(event);
  if (growth > 0 && buffer() &&
      buffer()->length() + static_cast<long>(growth) > document_.longest_text()) {
    fl_alert(
        "The program would be longer than %s characters, the most a program file holds.\n"
        "Nothing was added.",
        with_thousands(document_.longest_text()).c_str());
    // Returning 1 marks the event as handled.
    return 1;
  }
  return Fl_Text_Editor::handle(event);
}
