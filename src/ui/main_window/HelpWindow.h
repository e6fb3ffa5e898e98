#pragma once

#include <FL/Fl_Double_Window.H>

#include <string>

class Fl_Button;
class Fl_Help_View;
class Fl_Input;

// The help viewer: the help page in a scrolling view, a Find field and a Close button. Built from
// the layout's numbers at 100% like the program's other windows, so the program's zoom scales its
// size and the page's text with them.
class HelpWindow : public Fl_Double_Window {
 public:
  static constexpr int kWidth = 1100;
  static constexpr int kHeight = 600;
  // The page's body text at 100%; its headings are sized from it.
  static constexpr int kTextSize = 12;
  // The title until a page gives its own.
  static constexpr const char* kTitle = "Zib CPU Help";

  HelpWindow();

  // Shows a page's text from the top.
  void ShowPage(const std::string& text);
  // Asks the viewer for a page by name: for a page not found, the viewer's own "not found" page.
  void LoadPage(const char* name);
  // The page shown, as given; empty when none.
  std::string Page() const;
  // The size of the page's body text now.
  int TextSize() const;
  // Scrolls to the next place after the last one found that holds text; false when there is none.
  bool Find(const char* text);

 private:
  void TitleAfterPage();
  static void find_cb(Fl_Widget* widget, void* data);
  static void close_cb(Fl_Widget* widget, void* data);

  Fl_Help_View* view_;
  Fl_Input* find_input_;
  Fl_Button* close_button_;
  int found_at_ = 0;
};
