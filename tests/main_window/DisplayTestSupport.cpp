/*
 * Builds program states for display tests without running the assembler, and reads the window back
 * as pixels. A ProgramBuilder starts by replacing the kept source text and clearing the source map
 * and memory, so it wipes what an earlier one placed. After that, marks tie addresses to offsets
 * in the text, instructions are encoded straight into memory, and Bounds sets the program's range
 * and pc.
 */
#include "DisplayTestSupport.h"

#include <cstring>

#include "assembler/Assembler.h"
#include "machine/CPU.h"
#include "machine/InstructionSet.h"
#include "ui/main_window/MainWindow.h"

ProgramBuilder::ProgramBuilder(MainWindow* window, const std::string& source) : window_(window) {
  Assembler* assembler = window->assembled_program();
  EXPECT_TRUE(assembler->KeepText(source));
  assembler->source_map.ClearAll();
  window->machine()->ClearMemory();
}

// Gives an offset into the kept text, not a line number. Missing text fails the test but does not
// stop it, and the offset comes out as -1.
int ProgramBuilder::Find(const std::string& text, int from) const {
  const std::string source = window_->assembled_program()->source_copy;
  size_t at = source.find(text, static_cast<size_t>(from));
  EXPECT_NE(at, std::string::npos) << text;
  return static_cast<int>(at);
}

ProgramBuilder& ProgramBuilder::Line(int address, const std::string& statement, int from) {
  window_->assembled_program()->source_map.At(address).line = Find(statement, from);
  return *this;
}

ProgramBuilder& ProgramBuilder::Label(int address, const std::string& label, int from) {
  window_->assembled_program()->source_map.At(address).label = Find(label, from);
  return *this;
}

int ProgramBuilder::Instruction(int address, int number, int scheme, int reg, int value) {
  unsigned char* memory = window_->machine()->memory;
  const InstructionInfo* info = instruction_info(number);
  // A number no instruction has is placed as its operation word alone.
  const InstructionForm form = info ? info->form : InstructionForm::kNoOperand;
  return address +
         encode_instruction(memory, address, form, make_operation_word(number, scheme), reg, value);
}

void ProgramBuilder::Bounds(int start, int end) {
  CPU* cpu = window_->machine();
  cpu->program_start = start;
  cpu->program_end = end;
  cpu->pc = start;
}

Rgb Picture::at(int px, int py) const {
  // Rows lie one after another, 3 bytes a pixel: with x = 10, y = 20, w = 100, the point (12, 21)
  // starts at (1 * 100 + 2) * 3 = 306. The point has to lie inside the picture.
  const size_t i = (static_cast<size_t>(py - y) * w + (px - x)) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

bool Picture::contains(const Rgb& colour) const {
  return count(colour) > 0;
}

int Picture::count(const Rgb& colour) const {
  int n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    n += rgb[i] == colour.r && rgb[i + 1] == colour.g && rgb[i + 2] == colour.b;
  return n;
}

Picture take_picture(Fl_Window* window, int x, int y, int w, int h) {
  return {x, y, w, h, read_pixels(window, x, y, w, h)};
}

CPU* DisplayTest::cpu() const {
  return window->machine();
}
