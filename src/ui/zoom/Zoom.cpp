/*
 * Scales managed windows and the widgets in them between fixed percent steps. Each widget it
 * reaches gets a record of its position, size, label and text size at 100%, and a new factor is
 * applied to that record, not to the pixels now shown. A change records the whole tree first, then
 * resizes it from the window down. Key presses arrive through one dispatch function shared by the
 * live instances: the first one hooks it in, the last one takes it out.
 */
#include "ui/zoom/Zoom.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser_.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Help_View.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Tooltip.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <iterator>

#include "ui/zoom/ZoomFit.h"
#include "ui/zoom/ZoomPreference.h"

namespace {

// Marks a widget whose class has no text size handled here; it is stored in the record unscaled so
// that ScaleTree can skip it.
constexpr int kNoText = -1;

// The zooms alive now, for the keys: the toolkit's event hook carries no data of its own.
std::vector<Zoom*>& live_zooms() {
  // Built on first use, so a Zoom created during static initialization already finds its list;
  // since the constructor calls this, the list also outlives such a Zoom.
  static std::vector<Zoom*> zooms;
  return zooms;
}
// The hook found by the first Zoom; null means none was set, and KeyDispatch then calls the
// toolkit's own handler.
Fl_Event_Dispatch previous_dispatch = nullptr;

int text_size_of(Fl_Widget* widget) {
  // Fl_Widget has no textsize(), so the widget is tried as one class after another.
  if (auto* input = dynamic_cast<Fl_Input_*>(widget)) return input->textsize();
  if (auto* display = dynamic_cast<Fl_Text_Display*>(widget)) return display->textsize();
  if (auto* menu = dynamic_cast<Fl_Menu_*>(widget)) return menu->textsize();
  if (auto* page = dynamic_cast<Fl_Help_View*>(widget)) return page->textsize();
  return kNoText;
}

void set_text_size(Fl_Widget* widget, int size) {
  // The classes here must match those in text_size_of: one missing here would have its size
  // recorded but never applied.
  if (auto* input = dynamic_cast<Fl_Input_*>(widget)) input->textsize(size);
  if (auto* display = dynamic_cast<Fl_Text_Display*>(widget)) display->textsize(size);
  if (auto* menu = dynamic_cast<Fl_Menu_*>(widget)) menu->textsize(size);
  if (auto* page = dynamic_cast<Fl_Help_View*>(widget)) page->textsize(size);
}

// Ctrl with plus (or equals, its unshifted key), minus or 0, on the main keys or the keypad:
// +1, -1 or 0 for a step up, down or back to 100%; anything else is no zoom key.
bool zoom_key(int* direction) {
  // Shift is not tested, because plus needs it on many keyboards; Alt or Meta makes it another
  // shortcut.
  if (!Fl::event_state(FL_CTRL) || Fl::event_state(FL_ALT | FL_META)) return false;
  switch (Fl::event_key()) {
    case '=':
    case '+':
    case FL_KP + '+':
      *direction = 1;
      return true;
    case '-':
    case FL_KP + '-':
      *direction = -1;
      return true;
    case '0':
    case FL_KP + '0':
      *direction = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace

Zoom::Zoom() {
  // Only the first zoom hooks in. Doing it again would save KeyDispatch as its own predecessor,
  // and it would call itself without end.
  if (live_zooms().empty()) {
    previous_dispatch = Fl::event_dispatch();
    Fl::event_dispatch(KeyDispatch);
  }
  live_zooms().push_back(this);
}

Zoom::~Zoom() {
  auto& zooms = live_zooms();
  // The zoom leaves the list before the check, so the keys cannot reach a destroyed object and the
  // hook goes only with the last one.
  zooms.erase(std::remove(zooms.begin(), zooms.end(), this), zooms.end());
  if (zooms.empty()) Fl::event_dispatch(previous_dispatch);
}

int Zoom::Scale(int length, int percent) {
  // Integer division cuts toward zero, so negative lengths are scaled by their positive value.
  // Halves thus round away from zero: 10 at 125 is (1250 + 50) / 100 = 13, and -10 gives -13.
  if (length < 0) return -Scale(-length, percent);
  return (length * percent + kNormal / 2) / kNormal;
}

int Zoom::Unscale(int pixels, int percent) {
  if (pixels < 0) return -Unscale(-pixels, percent);
  // Undoes Scale only as far as rounding allows: 13 pixels at 125 give (1300 + 62) / 125 = 10, but
  // at 75 the lengths 2 and 3 both show as 2 pixels and come back as 3. percent must not be 0.
  return (pixels * kNormal + percent / 2) / percent;
}

bool Zoom::IsStep(int percent) {
  return std::find(std::begin(kSteps), std::end(kSteps), percent) != std::end(kSteps);
}

void Zoom::Manage(Fl_Window* window) {
  if (!window || Owns(window)) return;
  // The toolkit may delete the window at any time; the tracker notices this, so the zoom never has
  // to be told.
  windows_.push_back(std::make_unique<Fl_Widget_Tracker>(window));
  // With built_now true the last argument has no effect: the sizes are read as numbers at 100%.
  ScaleWindow(window, true, percent_);
}

bool Zoom::Set(int percent) {
  if (!IsStep(percent)) return false;
  if (percent != percent_) Change(percent);
  return true;
}

bool Zoom::ZoomIn() {
  // Finds the first step above the current one: 125 from 100, the end from 300. The end must be
  // ruled out before next is read.
  const int* next = std::upper_bound(std::begin(kSteps), std::end(kSteps), percent_);
  return next != std::end(kSteps) && FitsOnScreen(*next) && Change(*next);
}

bool Zoom::ZoomOut() {
  // Finds the current step itself, so the one before it is the next smaller; at 75 there is none.
  const int* here = std::lower_bound(std::begin(kSteps), std::end(kSteps), percent_);
  return here != std::begin(kSteps) && Change(*(here - 1));
}

void Zoom::KeepOnScreen(Fl_Window* window) {
  // A null window lifts the limit again.
  kept_on_screen_ = window ? std::make_unique<Fl_Widget_Tracker>(window) : nullptr;
}

// The window's size at 100% is its layout's, as recorded when it came under the zoom.
bool Zoom::FitsOnScreen(int percent) const {
  if (!kept_on_screen_ || kept_on_screen_->deleted()) return true;
  const auto* window = static_cast<const Fl_Window*>(kept_on_screen_->widget());
  const auto found = records_.find(window);
  // A window without a record is measured as it stands and taken back from the current factor.
  const int w = found != records_.end() ? found->second.w : Unscale(window->w(), percent_);
  const int h = found != records_.end() ? found->second.h : Unscale(window->h(), percent_);
  int area_x, area_y, area_w, area_h;
  Fl::screen_work_area(area_x, area_y, area_w, area_h,
                       Fl::screen_num(window->x(), window->y(), window->w(), window->h()));
  return zoom_fits(percent, area_w, area_h, w, h);
}

bool Zoom::Reset() {
  return percent_ != kNormal && Change(kNormal);
}

bool Zoom::Change(int percent) {
  const int old_percent = percent_;
  // Set before any scaling, since px and Font read it; the old factor is still needed to read
  // widgets that have no valid record.
  percent_ = percent;
  Fl_Tooltip::size(Font(FL_NORMAL_SIZE));
  // A deleted window's tracker returns a null widget, so such entries must go before the loop
  // below uses them.
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                [](const auto& tracker) { return tracker->deleted(); }),
                 windows_.end());
  for (const auto& tracker : windows_)
    ScaleWindow(static_cast<Fl_Window*>(tracker->widget()), false, old_percent);
  return true;
}

bool Zoom::Owns(const Fl_Window* window) const {
  for (const auto& tracker : windows_)
    if (!tracker->deleted() && tracker->widget() == window) return true;
  return false;
}

// A widget seen for the first time carries the layout table's numbers when its window was just
// built, and the old factor's pixels otherwise. One whose geometry was changed since it was
// scaled (a window resized by the user) is taken back to the table's numbers from where it is.
Zoom::Record& Zoom::RecordOf(Fl_Widget* widget, bool built_now, int old_percent) {
  auto found = records_.find(widget);
  const bool unchanged =
      found != records_.end() && found->second.shown_x == widget->x() &&
      found->second.shown_y == widget->y() && found->second.shown_w == widget->w() &&
      found->second.shown_h == widget->h() && found->second.shown_label_size == widget->labelsize();
  // Reusing the record keeps rounding from adding up: a length of 2 shows as 2 pixels at 75, which
  // read back would become 3.
  if (unchanged) return found->second;
  const int from = built_now ? kNormal : old_percent;
  const int text = text_size_of(widget);
  // The shown values start at 0 and are filled in when the widget is scaled, right after the tree
  // is recorded.
  Record record = {Unscale(widget->x(), from),
                   Unscale(widget->y(), from),
                   Unscale(widget->w(), from),
                   Unscale(widget->h(), from),
                   Unscale(widget->labelsize(), from),
                   text == kNoText ? kNoText : Unscale(text, from),
                   0,
                   0,
                   0,
                   0,
                   0};
  return records_[widget] = record;
}

// Scroll areas, text displays, browsers and help pages lay out their own children and scroll bars.
bool Zoom::LaysOutItsChildren(Fl_Widget* widget) {
  return dynamic_cast<Fl_Text_Display*>(widget) || dynamic_cast<Fl_Scroll*>(widget) ||
         dynamic_cast<Fl_Browser_*>(widget) || dynamic_cast<Fl_Help_View*>(widget);
}

// Every record is taken before anything moves: resizing a group moves its children.
void Zoom::RecordTree(Fl_Widget* widget, bool built_now, int old_percent) {
  RecordOf(widget, built_now, old_percent);
  Fl_Group* group = widget->as_group();
  // ScaleTree stops at the same classes; the two walks must agree, or a widget would be scaled
  // without a record.
  if (!group || LaysOutItsChildren(widget)) return;
  for (int i = 0; i < group->children(); ++i) RecordTree(group->child(i), built_now, old_percent);
}

void Zoom::ScaleWindow(Fl_Window* window, bool built_now, int old_percent) {
  RecordTree(window, built_now, old_percent);
  Record& record = records_[window];
  const int w = px(record.w);
  const int h = px(record.h);
  // A top-level window keeps its place on the screen; only its size follows the zoom.
  const int x = window->parent() ? px(record.x) : window->x();
  const int y = window->parent() ? px(record.y) : window->y();
  window->resize(x, y, w, h);
  window->labelsize(Font(record.label_size));
  record.shown_x = x;
  record.shown_y = y;
  record.shown_w = w;
  record.shown_h = h;
  record.shown_label_size = window->labelsize();
  // Comes after the window's own resize, which moves the children as well and would undo their
  // places.
  for (int i = 0; i < window->children(); ++i) ScaleTree(window->child(i));
  // Makes the group take the new positions as its starting layout; otherwise the next resize by
  // the user would work from the old ones.
  window->init_sizes();
  window->redraw();
}

void Zoom::ScaleTree(Fl_Widget* widget) {
  // Relies on RecordTree having been here: for an unknown widget this would create a record of
  // zeros and shrink it to nothing.
  Record& record = records_[widget];
  // Sizes first: a text display measures its lines when it is resized.
  widget->labelsize(Font(record.label_size));
  if (record.text_size != kNoText) set_text_size(widget, Font(record.text_size));
  const int x = px(record.x);
  const int y = px(record.y);
  // The width is the distance between scaled edges. At 125, x 10 and w 10 give 13 to 25, width 12,
  // and a neighbour at 20 starts at 25; scaling the width alone would give 13 and overlap it.
  widget->resize(x, y, px(record.x + record.w) - x, px(record.y + record.h) - y);
  // Read back from the widget, since it may settle on other values than asked and would then look
  // changed at the next zoom.
  record.shown_x = widget->x();
  record.shown_y = widget->y();
  record.shown_w = widget->w();
  record.shown_h = widget->h();
  record.shown_label_size = widget->labelsize();

  if (auto* display = dynamic_cast<Fl_Text_Display*>(widget)) {
    display->scrollbar_width(px(Fl::scrollbar_size()));
    return;
  }
  if (auto* scroll = dynamic_cast<Fl_Scroll*>(widget)) {
    // A size of 0 makes the widget follow the toolkit's global scroll bar size again.
    scroll->scrollbar_size(percent_ == kNormal ? 0 : px(Fl::scrollbar_size()));
    return;
  }
  if (auto* browser = dynamic_cast<Fl_Browser_*>(widget)) {
    browser->scrollbar_size(percent_ == kNormal ? 0 : px(Fl::scrollbar_size()));
    return;
  }
  if (auto* page = dynamic_cast<Fl_Help_View*>(widget)) {
    page->scrollbar_size(percent_ == kNormal ? 0 : px(Fl::scrollbar_size()));
    return;
  }
  Fl_Group* group = widget->as_group();
  if (!group) return;
  for (int i = 0; i < group->children(); ++i) ScaleTree(group->child(i));
  group->init_sizes();
}

int Zoom::KeyDispatch(int event, Fl_Window* window) {
  int direction = 0;
  if (event == FL_KEYDOWN && window && zoom_key(&direction)) {
    // A key pressed in a nested window counts for the top-level window around it.
    const Fl_Window* top = window->top_window();
    for (Zoom* zoom : live_zooms()) {
      if (!zoom->Owns(top)) continue;
      const bool changed = direction > 0   ? zoom->ZoomIn()
                           : direction < 0 ? zoom->ZoomOut()
                                           : zoom->Reset();
      if (changed && zoom->preference_) zoom->preference_->Write(zoom->percent_);
      // The key is used up even at the last step, so it does not reach the focused widget as
      // input.
      return 1;
    }
  }
  return previous_dispatch ? previous_dispatch(event, window) : Fl::handle_(event, window);
}
