/*
 * Shows a help page above a bar with a search field and a Close button. Both ways of loading a
 * page reset the search offset and retitle the window, and Find then carries that offset from
 * match to match.
 */
#include "ui/main_window/HelpWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Help_View.H>
#include <FL/Fl_Input.H>
#include <FL/fl_ask.H>

namespace {
constexpr int kBarHeight = 30;
constexpr int kControlHeight = 24;
// 600 - 30 + 3 = 573, which leaves 3 pixels above and below a control.
constexpr int kControlY = HelpWindow::kHeight - kBarHeight + 3;
}  // namespace

HelpWindow::HelpWindow() : Fl_Double_Window(kWidth, kHeight, kTitle) {
  view_ = new Fl_Help_View(0, 0, kWidth, kHeight - kBarHeight);
  view_->textsize(kTextSize);
  find_input_ = new Fl_Input(50, kControlY, 250, kControlHeight, "Find");
  find_input_->tooltip("Text to look for in the page; Enter finds its next place.");
  // Enter must call back even when the text is unchanged, or repeating it could not step through
  // the matches.
  find_input_->when(FL_WHEN_ENTER_KEY_ALWAYS);
  find_input_->callback(find_cb, this);
  close_button_ = new Fl_Button(kWidth - 90, kControlY, 80, kControlHeight, "Close");
  close_button_->callback(close_cb, this);
  end();
  resizable(view_);
}

void HelpWindow::ShowPage(const std::string& text) {
  view_->value(text.c_str());
  view_->topline(0);
  found_at_ = 0;
  TitleAfterPage();
}

void HelpWindow::LoadPage(const char* name) {
  view_->load(name);
  found_at_ = 0;
  TitleAfterPage();
}

// The window bears the page's own title, as a browser does: it tells which page was found.
void HelpWindow::TitleAfterPage() {
  const char* title = view_->title();
  // The label is copied because the view's title changes with its next page.
  copy_label(title && *title ? title : kTitle);
}

std::string HelpWindow::Page() const {
  const char* text = view_->value();
  return text ? text : "";
}

int HelpWindow::TextSize() const {
  return view_->textsize();
}

bool HelpWindow::Find(const char* text) {
  // After hits at 120 and 480 the search goes on from 480; a miss returns false without wrapping
  // round in the same call.
  const int at = view_->find(text, found_at_);
  // From the top again next time, as a search that reached the end starts over.
  found_at_ = at < 0 ? 0 : at;
  return at >= 0;
}

void HelpWindow::find_cb(Fl_Widget*, void* data) {
  HelpWindow* window = static_cast<HelpWindow*>(data);
  if (!window->Find(window->find_input_->value())) fl_beep();
}

void HelpWindow::close_cb(Fl_Widget*, void* data) {
  static_cast<HelpWindow*>(data)->hide();
}
