/*
 * Works through a list of queued actions from an FLTK check callback that stays registered for the
 * object's lifetime. play() turns the event loop, and a check takes at most one action, so the
 * next one waits for a later check. The deadline is set in play(), so the event loop must not turn
 * between construction and play().
 */
#include "UserScript.h"

#include <FL/Fl.H>

#include "ui/main_window/ExecutionControl.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RunDriver.h"

UserScript::UserScript(MainWindow* window) : window_(window) {
  Fl::add_check(check, this);
}

UserScript::~UserScript() {
  Fl::remove_check(check, this);
}

UserScript& UserScript::when(std::function<bool()> condition, std::function<void()> action) {
  actions_.push_back({std::move(condition), std::move(action), 0.0});
  return *this;
}

UserScript& UserScript::after(double seconds, std::function<void()> action) {
  actions_.push_back({nullptr, std::move(action), seconds});
  return *this;
}

void UserScript::check(void* self) {
  static_cast<UserScript*>(self)->on_check();
}

void UserScript::on_check() {
  if (observer_) observer_();
  Clock::time_point now = Clock::now();
  if (now > deadline_ && !timed_out_) {
    timed_out_ = true;
    // Drops the remaining actions, so finished() then waits just for the run to end.
    next_ = actions_.size();
    // A queued step ends a run chain after its current step; the step itself halts.
    Fl::add_timeout(0.0, cpu_step, window_);
    return;
  }
  if (next_ >= actions_.size()) return;
  Action& a = actions_[next_];
  // An action from after() has no condition; its delay counts from the previous action, or from
  // play() for the first.
  if (a.condition
          ? !a.condition()
          : std::chrono::duration<double>(now - last_action_time_).count() < a.delay_after_previous)
    return;
  ++next_;
  last_action_time_ = now;
  a.action();
}

bool UserScript::finished() const {
  return next_ >= actions_.size() && !window_->run().running() && !window_->run().StepQueued();
}

bool UserScript::play(double timeout_seconds) {
  last_action_time_ = Clock::now();
  deadline_ = last_action_time_ + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(timeout_seconds));
  while (!finished()) Fl::wait(0.005);
  return !timed_out_;
}
