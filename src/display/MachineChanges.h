#pragma once

#include "machine/InstructionReport.h"
#include "machine/MachineObserver.h"
#include "machine/VideoMemory.h"

// What the machine changed since a view last presented it. The machine's reports only mark here,
// in constant time, with no text formatted and nothing allocated; the view presents from the
// machine's own state and these marks when a frame is due, and then takes the marks of change
// away. The marks that stay until the machine replaces them (the latest register written in each
// file, the ends of the last instruction's data flow, the address it reached last) are what the
// view shows between instructions. The machine's rarer reports (a halt, an error, the exit, a new
// start) go on to the view's own observer, which acts on them at once.
class MachineChanges final : public MachineObserver {
 public:
  explicit MachineChanges(MachineObserver* status_observer = nullptr)
      : status_observer_(status_observer) {}

  // One end of the data flow of the last instruction: nothing, memory, or a register.
  struct End {
    bool marked = false;
    Place place = Place::kMemory;
    int index = 0;
    bool operator==(const End& o) const {
      return marked == o.marked && (!marked || (place == o.place && index == o.index));
    }
    bool operator!=(const End& o) const { return !(*this == o); }
  };

  // --- The reports ---
  void MemoryWritten(int address, int length) override {
    memory_changed_ = true;
    if (address < kVideoEnd) {
      const int end = address + length < kVideoEnd ? address + length : kVideoEnd;
      if (address < video_low_) video_low_ = address;
      if (end > video_high_) video_high_ = end;
    }
  }
  void RegisterWritten(Place file, int reg) override {
    if (!Valid(file, reg)) return;
    registers_changed_[Bank(file)] |= 1u << reg;
    latest_written_[Bank(file)] = reg;
    write_ = End{true, file, reg};
  }
  void RegisterInitialized(Place file, int reg) override {
    if (!Valid(file, reg)) return;
    registers_changed_[Bank(file)] |= 1u << reg;
    latest_written_[Bank(file)] = -1;
  }
  void ProgramCounterShown(int) override { numbers_changed_ = true; }
  void StackPointerShown(int) override { numbers_changed_ = true; }
  void CompareShown(unsigned char compare) override {
    numbers_changed_ = true;
    // Only a comparison's three results light a box; any other value leaves the lights.
    if (compare == kLess || compare == kEqual || compare == kGreater) lit_compare_ = compare;
  }
  void MarksCleared() override {
    read_ = write_ = End{};
    marks_changed_ = true;
  }
  void ReadFrom(Place place, int index) override { read_ = End{true, place, index}; }
  void WrittenTo(Place place, int index) override { write_ = End{true, place, index}; }
  void MemoryAccessed(int address) override {
    access_address_ = address;
    marks_changed_ = true;
  }
  void Running(bool running) override {
    running_ = running;
    marks_changed_ = true;
    if (running) ran_ = true;
  }
  void InstructionFinished() override { instructions_finished_ = true; }
  // The reports of a whole instruction, marked here one by one without a call between them.
  void InstructionRan(const InstructionReport& report) override { tell_one_by_one(*this, report); }
  void InstructionStarting(const CPU& cpu) override {
    if (status_observer_) status_observer_->InstructionStarting(cpu);
  }
  void Halted() override {
    if (status_observer_) status_observer_->Halted();
  }
  void ErrorRaised(int code) override {
    if (code != 0) ErrorShown();
    if (status_observer_) status_observer_->ErrorRaised(code);
  }
  void Exited() override {
    if (status_observer_) status_observer_->Exited();
  }
  void Initialized() override {
    MarkAll();
    if (status_observer_) status_observer_->Initialized();
  }

  // --- What a view reads ---
  // Whether anything was marked since the marks of change were last taken away.
  bool any() const {
    return memory_changed_ || numbers_changed_ || marks_changed_ || instructions_finished_ ||
           registers_changed_[0] || registers_changed_[1] || ran_;
  }
  // The registers of a file written or set since then, one bit per register.
  unsigned registers_changed(Place file) const { return registers_changed_[Bank(file)]; }
  // The register of a file written last since the machine set its file up; -1 when none.
  int latest_written(Place file) const { return latest_written_[Bank(file)]; }
  bool memory_changed() const { return memory_changed_; }
  // The video bytes written since then: [video_low, video_high), empty when low >= high.
  int video_low() const { return video_low_; }
  int video_high() const { return video_high_; }
  // An instruction ended since then.
  bool instructions_finished() const { return instructions_finished_; }
  // An instruction began since then and since the last error.
  bool ran() const { return ran_; }
  // The comparison result the lights show: kLess, kEqual, kGreater, or -1 before any.
  int lit_compare() const { return lit_compare_; }
  static constexpr int kLess = 255;
  static constexpr int kEqual = 0;
  static constexpr int kGreater = 1;
  // Whether the machine is inside an instruction (its EXEC light).
  bool running() const { return running_; }
  const End& read_end() const { return read_; }
  const End& write_end() const { return write_; }
  // The memory address an instruction reached last; -1 before any.
  int access_address() const { return access_address_; }

  // The latest register written in each file, as it was shown once ("Back"); -1 for none.
  void ShowWritten(int int_register, int float_register) {
    latest_written_[0] = int_register;
    latest_written_[1] = float_register;
    registers_changed_[0] = registers_changed_[1] = 0xff;
  }
  // An error stopped the machine: it has not run since.
  void ErrorShown() { ran_ = false; }
  // The marks of change are taken away once presented; what the view shows stays.
  void Presented();
  // The screen was presented while the rest waits.
  void ClearVideo() {
    video_low_ = kVideoEnd;
    video_high_ = 0;
  }
  // Everything the view shows is presented afresh, with no register marked as written, no data
  // flow and the lights of the machine's comparison: after its state was put back ("Back").
  void ShowAfresh(unsigned char compare);
  // Marks everything changed, so that the next presentation shows all of it.
  void MarkAll();
  // Instructions ran without telling their reports: everything the view shows may have changed,
  // the latest register written in each file is as the machine names it (-1 for none), an
  // instruction ran, and the lights show the machine's comparison result.
  void RanUnwatched(int int_register, int float_register, unsigned char compare) {
    MarkAll();
    latest_written_[0] = int_register;
    latest_written_[1] = float_register;
    ran_ = true;
    CompareShown(compare);
  }

 private:
  static constexpr int kVideoEnd = video_memory::kSize;
  static int Bank(Place file) { return file == Place::kFloatRegister ? 1 : 0; }
  static bool Valid(Place file, int reg) { return file != Place::kMemory && reg >= 0 && reg < 8; }

  MachineObserver* status_observer_;

  unsigned registers_changed_[2] = {0, 0};
  int latest_written_[2] = {-1, -1};
  bool memory_changed_ = false;
  bool numbers_changed_ = false;
  bool marks_changed_ = false;
  bool instructions_finished_ = false;
  bool ran_ = false;
  bool running_ = false;
  int video_low_ = kVideoEnd;
  int video_high_ = 0;
  End read_;
  End write_;
  int access_address_ = -1;
  int lit_compare_ = -1;
};
