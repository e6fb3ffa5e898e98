#include "ui/main_window/RunDriver.h"

#include <FL/Fl.H>

#include "machine/CPU.h"
#include "machine/ExecutionHistory.h"
#include "machine/RunStops.h"
#include "ui/main_window/ExecutionControl.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/SecondsNow.h"

namespace {
// A delay-0 turn executes instructions for this long, then lets the toolkit present the window
// and handle events: a click is answered within a few milliseconds, and the run still spends
// nearly all its time executing.
constexpr double kBatchSeconds = 0.004;
// The clock is read once per this many instructions of a batch: a reading costs as much as
// several decoded instructions, and even a thousand plain steps end well within a batch.
constexpr int kInstructionsPerClockRead = 1024;
// Within a delay-0 batch, whether the user's input waits is asked this often: a click then ends
// the batch early, and is answered within about this time.
constexpr double kInputCheckSeconds = 0.001;
}  // namespace

RunDriver::RunDriver(MainWindow* window) : window_(window) {}

RunDriver::~RunDriver() {
  Disarm();
  Fl::remove_timeout(cpu_step, window_);
}

bool RunDriver::MayRun() const {
  return window_->machine() && !window_->machine()->halted;
}

bool RunDriver::StepQueued() const {
  return Fl::has_timeout(cpu_step, window_) != 0;
}

bool RunDriver::Runnable() const {
  return state_ != RunState::kNoProgram && !window_->ProgramStale();
}

bool RunDriver::CanExecute() const {
  return Runnable() && state_ != RunState::kRunning;
}

bool RunDriver::CanStop() const {
  return state_ == RunState::kRunning;
}

bool RunDriver::CanResume() const {
  return Runnable() && (state_ == RunState::kPaused || state_ == RunState::kStepping ||
                        state_ == RunState::kStoppedByError);
}

bool RunDriver::CanStep() const {
  return Runnable() && state_ != RunState::kRunning && state_ != RunState::kStoppedByError;
}

bool RunDriver::CanReset() const {
  return Runnable() && state_ != RunState::kRunning;
}

bool RunDriver::CanGoBack() const {
  return state_ != RunState::kRunning && !window_->history().empty();
}

void RunDriver::Enter(RunState state) {
  state_ = state;
  window_->ShowRunState();
}

void RunDriver::ProgramLoaded() {
  if (state_ != RunState::kRunning) state_ = RunState::kReady;
  window_->ShowRunState();
}

void RunDriver::ProgramPrepared() {
  Stop();
  Enter(RunState::kPaused);
}

void RunDriver::Stopped() {
  Enter(RunState::kPaused);
}

void RunDriver::Ended() {
  Enter(RunState::kEnded);
}

void RunDriver::Failed() {
  Enter(RunState::kStoppedByError);
}

void RunDriver::ResetToStart() {
  const bool resumable = state_ == RunState::kPaused || state_ == RunState::kStepping ||
                         state_ == RunState::kStoppedByError;
  Enter(resumable ? RunState::kPaused : RunState::kReady);
}

void RunDriver::Start() {
  Stop();
  last_instruction_ = seconds_now();
  Enter(RunState::kRunning);
  ArmNextTurn(0.0);
}

void RunDriver::QueueStep() {
  Fl::add_timeout(0.0, cpu_step, window_);
  Enter(RunState::kStepping);
}

void RunDriver::Stop() {
  Disarm();
  Fl::remove_timeout(cpu_step, window_);
  // The chain is gone: a run that nobody paused otherwise stands paused.
  if (state_ == RunState::kRunning) state_ = RunState::kPaused;
}

void RunDriver::SetDelay(int milliseconds) {
  delay_ = milliseconds;
  if (!running() || !window_->machine()) return;
  Disarm();
  const double due = last_instruction_ + delay_ / 1000.0 - seconds_now();
  ArmNextTurn(due > 0 ? due : 0.0);
}

void RunDriver::ArmNextTurn(double seconds) {
  // A zero-second timeout would run again before the toolkit looks at any event; the idle
  // callback runs once per turn of the event loop.
  if (seconds <= 0.0 && delay_ == 0) {
    if (!Fl::has_idle(cpu_execute, window_)) Fl::add_idle(cpu_execute, window_);
  } else {
    Fl::add_timeout(seconds, cpu_execute, window_);
  }
}

void RunDriver::Disarm() {
  Fl::remove_idle(cpu_execute, window_);
  Fl::remove_timeout(cpu_execute, window_);
}

void RunDriver::RunTurn() {
  Disarm();
  if (!running()) return;
  window_->RunTurnStarting();
  if (!MayRun()) {
    Stop();
    window_->ShowRunState();
    return;
  }
  if (delay_ == 0 && window_->CanRunUnwatched()) {
    RunBatch();
    return;
  }
  const bool batch = delay_ == 0;
  const double deadline = seconds_now() + kBatchSeconds;
  for (int executed = 1;; ++executed) {
    if (!MayRun()) {
      Stop();
      window_->ShowRunState();
      return;
    }
    // Before the instruction: a breakpoint stops the run as Stop would.
    if (window_->run_stops().StopsBefore(window_->machine()->pc)) {
      stop_cb(nullptr, window_);
      return;
    }
    if (!AfterStep(window_->machine()->Step())) return;
    if (!batch || (executed % kInstructionsPerClockRead == 0 && seconds_now() >= deadline)) break;
  }
  NextTurn();
}

void RunDriver::RunBatch() {
  CPU* cpu = window_->machine();
  RunStops& stops = window_->run_stops();
  const double start = seconds_now();
  const double deadline = start + kBatchSeconds;
  double next_input_check = start + kInputCheckSeconds;
  bool input_waits = false;
  MainWindow::UnwatchedEnd end;
  bool stop_before = false;
  // Breakpoints cannot change during a batch: with none set, only the first instruction asks.
  const bool any_stops = stops.AnyStops();
  window_->BeginUnwatched();
  for (long executed = 0;; ++executed) {
    if ((any_stops || executed == 0) && stops.StopsBefore(cpu->pc)) {
      stop_before = true;
      end.last_again = true;
      end.executed = executed;
      break;
    }
    if (executed % kInstructionsPerClockRead == kInstructionsPerClockRead - 1) {
      const double now = seconds_now();
      if (now >= deadline) {
        end.executed = executed;
        break;
      }
      if (now >= next_input_check) {
        next_input_check = now + kInputCheckSeconds;
        if (Fl::ready()) {
          end.executed = executed;
          input_waits = true;
          break;
        }
      }
    }
    end.int_written_before = cpu->last_int_written;
    end.float_written_before = cpu->last_float_written;
    end.last_result = cpu->Step();
    if (end.last_result != 0 || cpu->halted) {
      end.last_again = true;
      end.executed = executed + 1;
      break;
    }
  }
  // The instruction the window shows last is executed watched: when the time is up, the next
  // one, which passed its breakpoint test above; otherwise the last one again.
  const int result = window_->EndUnwatched(end);
  if (stop_before) {
    stop_cb(nullptr, window_);
    return;
  }
  if (!AfterStep(end.last_again ? result : cpu->Step())) return;
  // Waiting input is handled in this turn; the frame then comes before the next batch.
  NextTurn(!input_waits);
}

bool RunDriver::AfterStep(int ended) {
  if (ended) {
    Stop();
    run_ended(window_);
    window_->PresentWhenDue();
    return false;
  }
  // An error or the exit instruction halted the machine, and the window showed the pause;
  // what the instruction changed after that is shown too.
  if (!running() || window_->machine()->halted) {
    Stop();
    window_->PresentWhenDue();
    return false;
  }
  return true;
}

void RunDriver::NextTurn(bool present) {
  last_instruction_ = seconds_now();
  if (present) window_->PresentWhenDue();
  ArmNextTurn(delay_ == 0 ? 0.0 : delay_ / 1000.0);
}

void RunDriver::StepTurn() {
  if (!MayRun()) return;
  window_->RunTurnStarting();
  CPU* cpu = window_->machine();
  const int ended = cpu->Step();
  cpu->Halt();  // the machine stays halted after every single step
  if (ended) run_ended(window_);
  window_->ShowRunState();
  window_->PresentWhenDue();
}
