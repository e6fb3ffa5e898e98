#pragma once

#include <chrono>
#include <functional>
#include <vector>

class MainWindow;

// Plays the user's part while a program runs: a run goes on in turns of the event loop, and a
// user's click lands between two turns. Each action waits for its condition and is then taken
// from the next event-loop check.
class UserScript {
 public:
  explicit UserScript(MainWindow* window);
  ~UserScript();
  UserScript(const UserScript&) = delete;
  UserScript& operator=(const UserScript&) = delete;

  // Adds an action taken once `condition` holds, after the previous actions.
  UserScript& when(std::function<bool()> condition, std::function<void()> action);
  // Adds an action taken at the next check once the previous action was taken `seconds` ago.
  UserScript& after(double seconds, std::function<void()> action);
  // Called at every event-loop check, between the run's turns.
  void observe(std::function<void()> observer) { observer_ = std::move(observer); }

  // Runs the event loop until every action was taken and no run or step driver is left.
  // Returns false on time-out, after ending the run so that the test gets control back.
  bool play(double timeout_seconds = 20.0);

 private:
  using Clock = std::chrono::steady_clock;
  struct Action {
    std::function<bool()> condition;
    std::function<void()> action;
    double delay_after_previous;
  };
  static void check(void* self);
  void on_check();
  bool finished() const;

  MainWindow* window_;
  std::vector<Action> actions_;
  size_t next_ = 0;
  Clock::time_point last_action_time_;
  Clock::time_point deadline_;
  bool timed_out_ = false;
  std::function<void()> observer_;
};
