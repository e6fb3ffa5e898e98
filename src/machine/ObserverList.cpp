/*
 * Passes a report on by walking one vector of observer pointers and making the same call on each,
 * so one observer's work ends before the next one's begins. The list is itself an observer, which
 * lets it stand wherever a single one is expected, even inside another list. It doesn't own the
 * pointers: an observer must be removed before it is destroyed if reports may still come. Add and
 * Remove change the vector the forwarding loops walk, so they must not be called from within a
 * report.
 */
#include "machine/ObserverList.h"

#include <algorithm>

// Null and an observer already in the list are passed over, so nobody hears a report twice.
void ObserverList::Add(MachineObserver* observer) {
  if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
}

// The remaining observers keep their order; a pointer that was never added changes nothing.
void ObserverList::Remove(MachineObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

// A report newly added to MachineObserver needs such a forwarder too, or the list would swallow it
// in the inherited default.
void ObserverList::InstructionStarting(const CPU& cpu) {
  for (MachineObserver* o : observers_) o->InstructionStarting(cpu);
}
void ObserverList::MemoryWritten(int address, int length) {
  for (MachineObserver* o : observers_) o->MemoryWritten(address, length);
}
void ObserverList::RegisterWritten(Place file, int reg) {
  for (MachineObserver* o : observers_) o->RegisterWritten(file, reg);
}
void ObserverList::RegisterInitialized(Place file, int reg) {
  for (MachineObserver* o : observers_) o->RegisterInitialized(file, reg);
}
void ObserverList::ProgramCounterShown(int pc) {
  for (MachineObserver* o : observers_) o->ProgramCounterShown(pc);
}
void ObserverList::StackPointerShown(int sp) {
  for (MachineObserver* o : observers_) o->StackPointerShown(sp);
}
void ObserverList::CompareShown(unsigned char compare) {
  for (MachineObserver* o : observers_) o->CompareShown(compare);
}
void ObserverList::MarksCleared() {
  for (MachineObserver* o : observers_) o->MarksCleared();
}
void ObserverList::ReadFrom(Place place, int index) {
  for (MachineObserver* o : observers_) o->ReadFrom(place, index);
}
void ObserverList::WrittenTo(Place place, int index) {
  for (MachineObserver* o : observers_) o->WrittenTo(place, index);
}
void ObserverList::MemoryAccessed(int address) {
  for (MachineObserver* o : observers_) o->MemoryAccessed(address);
}
void ObserverList::Running(bool running) {
  for (MachineObserver* o : observers_) o->Running(running);
}
void ObserverList::InstructionFinished() {
  for (MachineObserver* o : observers_) o->InstructionFinished();
}
// Forwarded whole, so that each observer's own version decides: the inherited default would split
// the report here, and an observer that takes it in one call would never get it.
void ObserverList::InstructionRan(const InstructionReport& report) {
  for (MachineObserver* o : observers_) o->InstructionRan(report);
}
void ObserverList::Halted() {
  for (MachineObserver* o : observers_) o->Halted();
}
void ObserverList::ErrorRaised(int code) {
  for (MachineObserver* o : observers_) o->ErrorRaised(code);
}
void ObserverList::Exited() {
  for (MachineObserver* o : observers_) o->Exited();
}
void ObserverList::Initialized() {
  for (MachineObserver* o : observers_) o->Initialized();
}
