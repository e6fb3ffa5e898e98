#pragma once

#include <FL/Fl_Widget.H>

#include <memory>
#include <unordered_map>
#include <vector>

class Fl_Window;
class Fl_Widget_Tracker;
class ZoomPreference;

// The program's one zoom factor and the layout helper that turns the layout table's numbers
// (the window at 100%) into pixels at the current factor. Windows are built from the table's
// numbers; the zoom records every widget's numbers the first time it sees it and, on a change,
// gives each widget of its windows its scaled position, size, label size and text size. Widgets
// that draw themselves ask it for their cell sizes.
class Zoom {
 public:
  static constexpr int kNormal = 100;
  static constexpr int kSteps[] = {75, 90, 100, 125, 150, 200, 250, 300};

  Zoom();
  ~Zoom();
  Zoom(const Zoom&) = delete;
  Zoom& operator=(const Zoom&) = delete;

  // A length or coordinate of the layout table at percent, rounded to the nearest pixel.
  static int Scale(int length, int percent);
  // Whether percent is one of the steps.
  static bool IsStep(int percent);

  int percent() const { return percent_; }
  // A coordinate or length of the layout table in pixels now. Spans are scaled by their edges,
  // so that neighbouring widgets stay neighbours at every factor.
  int px(int length) const { return Scale(length, percent_); }
  int Span(int position, int length) const { return px(position + length) - px(position); }
  // A label or text size of the layout table at the current factor.
  int Font(int size) const { return px(size); }

  // Puts window and everything in it under the zoom. Its widgets are taken as built from the
  // layout table's numbers and are scaled at once to the current factor.
  void Manage(Fl_Window* window);
  // Sets a new factor (a step) and scales every managed window to it; false if percent is not a
  // step. The choice is remembered when a preference is attached.
  bool Set(int percent);
  // One step up or down, and back to 100%; false at the end of the steps.
  bool ZoomIn();
  bool ZoomOut();
  bool Reset();
  // From now on a step up is taken only when window, at that step, fits the work area of the
  // screen it is on; by default every step is offered.
  void KeepOnScreen(Fl_Window* window);
  // Where a choice made with the keys is remembered; none by default.
  void Remember(ZoomPreference* preference) { preference_ = preference; }

 private:
  struct Record {
    int x, y, w, h, label_size, text_size;                     // from the layout table
    int shown_x, shown_y, shown_w, shown_h, shown_label_size;  // as last scaled
  };

  bool Change(int percent);
  bool FitsOnScreen(int percent) const;
  void ScaleWindow(Fl_Window* window, bool built_now, int old_percent);
  void RecordTree(Fl_Widget* widget, bool built_now, int old_percent);
  void ScaleTree(Fl_Widget* widget);
  static bool LaysOutItsChildren(Fl_Widget* widget);
  Record& RecordOf(Fl_Widget* widget, bool built_now, int old_percent);
  bool Owns(const Fl_Window* window) const;
  static int Unscale(int pixels, int percent);
  static int KeyDispatch(int event, Fl_Window* window);

  int percent_ = kNormal;
  ZoomPreference* preference_ = nullptr;
  std::unique_ptr<Fl_Widget_Tracker> kept_on_screen_;
  std::vector<std::unique_ptr<Fl_Widget_Tracker>> windows_;
  std::unordered_map<const Fl_Widget*, Record> records_;
};
