#pragma once

class MainWindow;

// Runs the machine on the window's event loop, never inside an instruction: a run is one chain of
// turns, each a toolkit timeout of the delay (one instruction per turn) or, at delay 0, an idle
// turn that executes instructions for a few milliseconds; between turns the toolkit presents the
// window and handles events. Single steps are queued turns of one instruction each. At most one
// run chain exists: starting one ends any other and drops the queued steps.
class RunDriver {
 public:
  explicit RunDriver(MainWindow* window);
  ~RunDriver();
  RunDriver(const RunDriver&) = delete;
  RunDriver& operator=(const RunDriver&) = delete;

  // Execute and Resume: the run goes on from the machine's pc with its first instruction at once.
  void Start();
  // Step: one more single step.
  void QueueStep();
  // Ends the run chain and drops the queued steps; the machine itself is left as it is.
  void Stop();
  // A new delay paces the next instruction: a pending turn is re-timed from the last instruction.
  void DelayChanged();

  // Whether a run chain exists.
  bool running() const { return running_; }
  // Whether a single step is queued.
  bool StepQueued() const;

  // The turns, called by the toolkit through cpu_execute and cpu_step.
  void RunTurn();
  void StepTurn();

 private:
  // The one place that decides whether the machine may execute its next instruction.
  bool MayRun() const;
  void ArmNextTurn(double seconds);
  void Disarm();

  MainWindow* window_;
  bool running_ = false;
  double last_instruction_ = 0;  // seconds on the steady clock
};
