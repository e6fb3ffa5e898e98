#pragma once

#include <vector>

#include "machine/MachineObserver.h"

// Several observers of one machine (the window, a tracer): every report goes to each
// of them in the order they were added. Attach the list itself to the machine.
class ObserverList : public MachineObserver {
 public:
  void Add(MachineObserver* observer);
  void Remove(MachineObserver* observer);
  bool empty() const { return observers_.empty(); }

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
  void InstructionRan(const InstructionReport& report) override;
  void Halted() override;
  void ErrorRaised(int code) override;
  void Exited() override;
  void Initialized() override;

 private:
  std::vector<MachineObserver*> observers_;
};
