#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestSupport.h"

class CPU;
class MainWindow;

// Puts a program into the machine the way an assembly leaves it, without the assembler: the
// source text becomes the assembler's copy, and marks tie addresses to the text's statements
// and labels.
class ProgramBuilder {
 public:
  explicit ProgramBuilder(MainWindow* window, const std::string& source);

  // Ties address to the first occurrence of `statement` (at or after `from`) in the text.
  ProgramBuilder& Line(int address, const std::string& statement, int from = 0);
  ProgramBuilder& Label(int address, const std::string& label, int from = 0);
  // Writes an instruction's bytes at address; returns the address behind it.
  int Instruction(int address, int number, int scheme, int reg = 0, int value = 0);
  // Sets the program's bounds and the program counter to its start.
  void Bounds(int start, int end);

 private:
  int Find(const std::string& text, int from) const;
  MainWindow* window_;
};

// Window pixels as RGB triples, with a lookup by window coordinates.
struct Picture {
  int x, y, w, h;
  std::vector<unsigned char> rgb;
  Rgb at(int px, int py) const;
  // Whether any pixel of the picture has exactly this colour.
  bool contains(const Rgb& colour) const;
  int count(const Rgb& colour) const;
};
Picture take_picture(Fl_Window* window, int x, int y, int w, int h);

// A test with the whole simulator shown, and helpers for the machine's state.
class DisplayTest : public SimulatorTest {
 protected:
  CPU* cpu() const;
};
