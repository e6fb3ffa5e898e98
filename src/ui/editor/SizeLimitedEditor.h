#pragma once

#include <FL/Fl_Text_Editor.H>

class EditorDocument;

// The source editor's text widget, which refuses to let typing or pasting make the text longer
// than a program file may be: what it saves, the simulator and zibrun can open again. A refused
// key or paste changes nothing and an alert says why.
class SizeLimitedEditor : public Fl_Text_Editor {
 public:
  // The document says how long its text may be.
  SizeLimitedEditor(int x, int y, int w, int h, const EditorDocument& document);
  int handle(int event) override;

 private:
  // The bytes the event would add, less the selection it replaces; 0 for an event that adds none.
  int Growth(int event) const;

  const EditorDocument& document_;
};
