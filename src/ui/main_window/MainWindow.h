#pragma once

#include <FL/Fl_Double_Window.H>

#include <memory>
#include <string>
#include <vector>

#include "display/DataFlowArrow.h"
#include "display/MachineChanges.h"
#include "machine/MachineObserver.h"
#include "ui/main_window/DelayField.h"
#include "ui/main_window/ShownBeforeSteps.h"
#include "ui/zoom/Zoom.h"

class Fl_Box;
class Fl_Output;
class Fl_Input;
class Fl_Button;
class Fl_Repeat_Button;
class Fl_Light_Button;
class Fl_Roller;
class Fl_Dial;
class Fl_Widget;
class CPU;
class Assembler;
class Breakpoints;
class ExecutionHistory;
class RunStops;
class EditorWindow;
class HelpWindow;
class MemoryRegion;
class MemoryView;
class MyScreen;
class RunDriver;
class SourceView;

// The simulator's main window: indicators and registers on the left, the memory grid, the
// execution, monitor-mode and tool buttons, and the video screen above the source listing. As the
// machine's observer it shows each change the machine reports in these members.
class MainWindow : public Fl_Double_Window, public MachineObserver {
 public:
  static constexpr int kWidth = 1420;
  static constexpr int kHeight = 700;

  MainWindow();
  ~MainWindow() override;

  void draw() override;
  // A new size, as under a new zoom, moves the arrow's ends: they are placed again.
  void resize(int x, int y, int w, int h) override;
  // The debugging keys (F5, F10 and their shifted forms, F9...) work whatever widget has the
  // focus; text inputs keep the keys they type with.
  int handle(int event) override;
  // Presents the window. During a fast run (a delay below 20 ms) it presents at most once per
  // display frame, holding damage back until the next frame or until the run pauses.
  void flush() override;
  // A run paused or ended: the full displays are presented at once, whatever Update Mode was.
  void ShowPausedMachine();
  // The machine's state changed apart from its reports (memory edited, another view chosen): all
  // of it is presented again before the next frame.
  void ShowMachineChanged();
  // Presents what the machine changed when a frame is due: at once outside a fast run, at most
  // once per display frame during one. Called after every turn of a run and before the event
  // loop waits.
  void PresentWhenDue();
  // Brings every widget of the machine up to date with its state and the marks of change.
  void PresentMachine();
  void ClearScreen();

  // --- Breakpoints, run to line and Back ---
  Breakpoints& breakpoints();
  RunStops& run_stops() { return *run_stops_; }
  ExecutionHistory& history() { return *history_; }
  void ToggleBreakpoint(int address);
  // Toggles the breakpoint of the statement the program counter stands on.
  void ToggleBreakpointAtCurrentLine();
  void ClearBreakpoints();
  // Runs until the instruction at address is next: continues a stopped run, or starts one.
  void RunToAddress(int address);
  bool CanRunToAddress() const;
  // Undoes the last instruction (or memory edit) so the window shows what it showed before it.
  void StepBack();
  // The execution buttons and Back show the run driver's state: a repeat button made inactive
  // also stops repeating.
  void ShowRunState();

  // --- A fast run's batch, executed without telling the window each instruction ---
  // Whether the machine may run unwatched: the window's own journal keeps what Back needs.
  bool CanRunUnwatched() const;
  // The machine stops reporting to the window until EndUnwatched.
  void BeginUnwatched();
  // How a batch run unwatched ended.
  struct UnwatchedEnd {
    long executed = 0;        // the instructions that ran unwatched
    bool last_again = false;  // whether the last of them is to be shown as a watched one
    int last_result = 0;      // what the last one's step returned
    // The registers the machine named as written last before the last instruction.
    int int_written_before = -1;
    int float_written_before = -1;
  };
  // The batch ended. What its instructions changed is marked from the machine's state, so that
  // the next frame presents it. With `last_again`, the last of them is undone and executed again
  // watched, so that its marks, its reports and any pause it caused reach the window as they
  // would have; returns what that step returned (else the last result).
  int EndUnwatched(const UnwatchedEnd& end);
  // Around an assembly: breakpoints are kept by source line while the line still holds a
  // statement; the history of the old program is dropped.
  void KeepBreakpointLines();
  // An assembly ended: memory holds a program to run only when it succeeded.
  void ProgramAssembled(bool succeeded);
  // Whether "Assemble" is offered: a program file that could not be read at start has no text
  // to assemble.
  void OfferAssemble(bool offered);
  // The grid shows memory from address, as typed into the Address field.
  void ShowMemoryAt(int address);
  // Called on every change of the editor's text: another file starts with no breakpoints.
  void SourceChanged(const char* file_name);
  void ForgetBreakpoints();

  // --- Answers to the window's own controls and to the editor ---
  // "Update Mode": on, the displays follow every instruction of a run; off, a run is shown when
  // it pauses or ends.
  void SetUpdateMode(bool on);
  // The Address field was entered: the grid shows memory from there; text that is no address
  // leaves the grid where it is and the field showing it.
  void AddressEntered();
  // The grid follows the monitor mode of the button pressed (User, SP, PC, MEM, VID).
  void MonitorModeChosen(const Fl_Widget* button);
  // What the Address field reads now, and the field showing address (left alone while the user
  // types in it, when asked to).
  int TypedAddress() const;
  void ShowAddressInField(int address, bool unless_typing);
  void ShowHelp();
  // "ASCII View": opens the memory inspector on the grid's first row, or brings it back.
  void ShowAsciiView();
  // The editor's text changed: memory holds no program to run until it is assembled again.
  void SourceEdited(const char* file_name);
  // Whether the text changed, or failed to assemble, since the last successful assembly: what
  // memory holds is then no program to run.
  bool ProgramStale() const { return program_stale; }
  // A turn of a run begins: with Update Mode off, all but the video screen, the execution buttons
  // and the EXEC and ERR lights wait for the run to pause.
  void RunTurnStarting() {
    if (update_mode == 0) display_enabled = 0;
  }
  // The Delay field was entered: a delay it reads as a number of milliseconds, 0 or more, paces
  // the run; the field then shows the delay in effect.
  void DelayEntered();
  // The Delay roller was turned: its value, in seconds, becomes the delay, which the field shows.
  void DelayRolled();
  // The keyboard goes to the memory grid, as when the editor closes.
  void FocusMemoryGrid();
  // A program was assembled: the listing shows its statements.
  void ShowAssembledListing();
  // The listing marks the statement at the program counter.
  void ShowCurrentStatement();

  // --- A run-time error explained ---
  // Shows the machine's error in words below the PC output and in the ERR light's tooltip, and
  // marks the failing instruction in the listing and the grid; with no error, takes all that away.
  void ShowMachineError();
  // The explanation below the PC output: hidden, with no label, while there is no error.
  const Fl_Box& error_explanation() const { return *error_explanation_; }
  // The address of the instruction the shown error failed in; -1 when none is shown.
  int failing_address() const { return failing_address_; }
  // The instruction the grid's PC mode centres on: the failing one while the machine stands on
  // its error, otherwise the one at pc.
  int FollowedInstruction() const;

  // --- What the window holds ---
  // The machine shown, and the assembler that loads the editor's text into it with the source map
  // of the program assembled: the window's own for its whole life, absent only in tests that show
  // the window without them.
  CPU* machine() { return cpu.get(); }
  const CPU* machine() const { return cpu.get(); }
  Assembler* assembled_program() { return assembler.get(); }
  const Assembler* assembled_program() const { return assembler.get(); }
  // The runs of the machine, with the state the buttons show.
  RunDriver& run() { return *run_driver; }
  const RunDriver& run() const { return *run_driver; }
  // The program's zoom: this window, the editor and the memory view are under it.
  Zoom& program_zoom() { return zoom; }
  const Zoom& program_zoom() const { return zoom; }
  // The source editor, a window of its own that "Edit" raises.
  EditorWindow* editor_window() const { return editor; }

  // --- What the machine reports ---
  void InstructionStarting(const CPU& cpu) override;
  void MemoryWritten(int address, int length) override;
  void RegisterWritten(Place file, int reg) override;
  void RegisterInitialized(Place file, int reg) override;
  void ProgramCounterShown(int pc) override;
  void StackPointerShown(int sp) override;
  void CompareShown(unsigned char compare) override;
  void MarksCleared() override;
  void ReadFrom(Place place, int index) override;
  void WrittenTo(Place place, int index) override;
  void MemoryAccessed(int address) override;
  void Running(bool running) override;
  void InstructionFinished() override;
  void Halted() override;
  void ErrorRaised(int code) override;
  void Exited() override;
  void Initialized() override;

 private:
  // The tests see the widgets through a view of their own.
  friend struct MainWindowParts;

  EditorWindow* editor;
  MemoryRegion* memory_region;
  SourceView* source_view;
  MemoryView* memory_view;
  MyScreen* screen;
  std::unique_ptr<CPU> cpu;
  std::unique_ptr<RunDriver> run_driver;
  std::unique_ptr<Assembler> assembler;
  Zoom zoom;

  Fl_Box* lt_box;
  Fl_Box* eq_box;
  Fl_Box* gt_box;
  Fl_Box* err_box;
  Fl_Box* exec_box;
  Fl_Output* int_register_outputs[8];
  Fl_Output* float_register_outputs[8];
  Fl_Output* sp_output;
  Fl_Output* pc_output;
  Fl_Button* execute_button;
  Fl_Button* stop_button;
  Fl_Button* resume_button;
  Fl_Repeat_Button* reset_button;
  Fl_Repeat_Button* step_button;
  Fl_Repeat_Button* back_button;
  DelayField* delay_input;
  Fl_Roller* delay_roller;
  Fl_Light_Button* user_mode_button;
  Fl_Light_Button* sp_mode_button;
  Fl_Light_Button* pc_mode_button;
  Fl_Light_Button* mem_mode_button;
  Fl_Light_Button* vid_mode_button;
  Fl_Button* edit_button;
  Fl_Button* ascii_view_button;
  Fl_Button* help_button;
  Fl_Button* assemble_button;
  Fl_Input* address_input;
  Fl_Light_Button* update_mode_button;
  Fl_Button* color_button;
  Fl_Button* reverse_button;
  Fl_Dial* brightness_dial;
  Fl_Dial* contrast_dial;
  HelpWindow* help_window;
  Fl_Widget* read_widget;
  Fl_Widget* write_widget;
  int access_cell;
  int access_address;
  int display_enabled;
  int update_mode;
  // The text changed, or failed to assemble, since the last successful assembly: what memory holds
  // is no program to run.
  bool program_stale;

  // Attaches the window, as an observer, and the history, as the journal, to the machine.
  void ObserveMachine();
  bool InFastRun() const;
  Fl_Widget* WidgetOf(const MachineChanges::End& end) const;
  void ShowWholeMachine();
  static void present_deferred_cb(void* window);
  static void present_changes_cb(void* window);
  void DrawDataFlowArrow();

  // What the machine changed since the window last presented it, and the arrow shown now.
  MachineChanges changes_;
  DataFlowArrow arrow_;

  Fl_Box* error_explanation_ = nullptr;
  int failing_address_ = -1;
  // Set when an error is shown, cleared when the machine runs again (Resume).
  bool standing_on_error_ = false;

  std::unique_ptr<RunStops> run_stops_;
  std::unique_ptr<ExecutionHistory> history_;
  // Source line numbers (from 1) of the breakpoints, kept over an assembly.
  std::vector<int> breakpoint_lines_;
  bool stepping_back_ = false;
  // What was shown before each instruction Back may undo.
  ShownBeforeSteps shown_before_steps_;
  // Where the listing stood at the last presentation: what the user saw before an instruction.
  int shown_listing_position_ = -1;
  ShownBeforeStep ShownNow() const;
  // What was shown before the instruction the journal has just undone, when `wanted`.
  ShownBeforeStep ShownBeforeUndone(bool wanted);
  // The latest register written in each file after the newest `count` instructions, which ran
  // unwatched from `shown`: they are undone and executed again ("Back"). None when the journal no
  // longer holds them all.
  ShownBeforeStep ShownAfterUnwatched(ShownBeforeStep shown, long count);
  // What was shown before the first instruction of the batch running unwatched now.
  ShownBeforeStep unwatched_from_;
  void ShowHighlights(const ShownBeforeStep& shown);
  // The editor's file at the latest text change: another file forgets the breakpoints.
  std::string breakpoint_file_;

  double last_present_ = -1.0;  // seconds on the steady clock
  double last_flush_ = -1.0;
  unsigned char deferred_damage_ = 0;
  // The last frame due waited for the user's input: the next one does not.
  bool frame_waited_for_input_ = false;
};
