#pragma once

class MainWindow;

// Where a run stands. The run driver owns it; the execution buttons, the keys, "run to line" and
// Back show it or act by it.
enum class RunState {
  kNoProgram,       // nothing assembled yet: nothing to run
  kReady,           // a program at its start: assembled or reset
  kRunning,         // a run goes on
  kStepping,        // single steps: the machine stands between two
  kPaused,          // Stop, a breakpoint or the exit instruction halted the run; Resume goes on
  kEnded,           // the program reached its end instruction
  kStoppedByError,  // a check of the machine failed; Resume goes on past it
};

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
  // The pause between two instructions of a run, in milliseconds; at 0 the run goes on in batches.
  // A new delay paces the next instruction: a pending turn is re-timed from the last instruction.
  int delay() const { return delay_; }
  void SetDelay(int milliseconds);

  RunState state() const { return state_; }
  // Whether a run chain exists.
  bool running() const { return state_ == RunState::kRunning; }
  // Whether a single step is queued.
  bool StepQueued() const;

  // What the user may do now: the buttons show these, the keys follow them. Nothing can run a
  // program whose text changed, or failed to assemble, since the last successful assembly.
  bool CanExecute() const;
  bool CanStop() const;
  bool CanResume() const;
  bool CanStep() const;
  bool CanReset() const;
  bool CanGoBack() const;

  // What changes the state; each shows it in the window's buttons.
  // An assembly succeeded, or a program was placed in memory: ready, unless a run goes on.
  void ProgramLoaded();
  // The machine was set up to be resumed where it stands (a replayed grading case).
  void ProgramPrepared();
  // Stop, a breakpoint or the exit instruction halted the run.
  void Stopped();
  // The end instruction was reached.
  void Ended();
  // A check of the machine failed.
  void Failed();
  // Reset put the machine back to the program's start: Resume stays possible where it was.
  void ResetToStart();

  // The turns, called by the toolkit through cpu_execute and cpu_step.
  void RunTurn();
  void StepTurn();

 private:
  bool Runnable() const;
  // A delay-0 turn that runs the machine unwatched until its time is up, then presents.
  void RunBatch();
  // After an instruction of a run: false when it ended or halted the run, which is then shown.
  bool AfterStep(int ended);
  // The run goes on: the window presents when a frame is due (unless `present` is false: it
  // then presents before the next turn), and the next turn is armed.
  void NextTurn(bool present = true);
  void Enter(RunState state);
  // The one place that decides whether the machine may execute its next instruction.
  bool MayRun() const;
  void ArmNextTurn(double seconds);
  void Disarm();

  MainWindow* window_;
  RunState state_ = RunState::kNoProgram;
  double last_instruction_ = 0;  // seconds on the steady clock
  int delay_ = 25;               // milliseconds, as the Delay field shows at start
};
