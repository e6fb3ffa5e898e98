#pragma once

#include "machine/MachineObserver.h"

// What one instruction did, as the decoded step of an observed machine tells it in one call: the
// reports the plain step makes one by one for the same instruction, kept as a short list. The
// operand fetch is the same for every instruction of a form, so only the form is kept; the rest
// (the operand's reads, the result) is at most four reports.
struct InstructionReport {
  using Place = MachineObserver::Place;

  // The operand tail read after the operation word: none (end), a value, or a register byte and
  // a value.
  enum class Fetch : unsigned char { kNone, kOneOperand, kTwoOperand };
  enum class Kind : unsigned char {
    kReadFrom,
    kWrittenTo,
    kMemoryAccessed,
    kMemoryWritten,
    kRegisterWritten,
    kCompareShown,
    kProgramCounterShown,
  };
  struct Report {
    Kind kind;
    Place place;  // of kReadFrom, kWrittenTo and kRegisterWritten
    int value;    // the register number, address, comparison result or program counter
    int length;   // the bytes of kMemoryWritten
  };
  static constexpr int kMostReports = 4;

  int address = 0;  // where the instruction starts
  Fetch fetch = Fetch::kNone;
  int count = 0;
  Report reports[kMostReports];

  void Add(Kind kind, Place place, int value, int length = 0) {
    reports[count++] = Report{kind, place, value, length};
  }
};

// Tells `observer` the reports of one instruction one by one, in the plain step's order: the
// start of the instruction, its operand fetch, the reports kept in `report` and its end.
template <class Observer>
void tell_one_by_one(Observer& observer, const InstructionReport& report) {
  using Kind = InstructionReport::Kind;
  using Place = MachineObserver::Place;
  const int at = report.address;
  observer.Running(true);
  observer.MarksCleared();
  switch (report.fetch) {
    case InstructionReport::Fetch::kTwoOperand:
      observer.ProgramCounterShown(at + 2);
      observer.ProgramCounterShown(at + 3);
      observer.ReadFrom(Place::kMemory, 0);
      observer.MemoryAccessed(at + 3);
      observer.ProgramCounterShown(at + 7);
      break;
    case InstructionReport::Fetch::kOneOperand:
      observer.ProgramCounterShown(at + 2);
      observer.ReadFrom(Place::kMemory, 0);
      observer.MemoryAccessed(at + 2);
      observer.ProgramCounterShown(at + 6);
      break;
    case InstructionReport::Fetch::kNone:
      break;
  }
  for (int n = 0; n < report.count; ++n) {
    const InstructionReport::Report& r = report.reports[n];
    switch (r.kind) {
      case Kind::kReadFrom:
        observer.ReadFrom(r.place, r.value);
        break;
      case Kind::kWrittenTo:
        observer.WrittenTo(r.place, r.value);
        break;
      case Kind::kMemoryAccessed:
        observer.MemoryAccessed(r.value);
        break;
      case Kind::kMemoryWritten:
        observer.MemoryWritten(r.value, r.length);
        break;
      case Kind::kRegisterWritten:
        observer.RegisterWritten(r.place, r.value);
        break;
      case Kind::kCompareShown:
        observer.CompareShown(static_cast<unsigned char>(r.value));
        break;
      case Kind::kProgramCounterShown:
        observer.ProgramCounterShown(r.value);
        break;
    }
  }
  observer.InstructionFinished();
  observer.Running(false);
}
