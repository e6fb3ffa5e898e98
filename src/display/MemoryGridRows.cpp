/*
 * Works out which stretch of memory the grid shows and what each of its rows says. FirstAddress
 * picks the start from the follow mode, and Fill then rebuilds every row from the CPU's memory,
 * the assembler's source map and the breakpoints. Fill also records the row of the marked access,
 * so access_row() is current only after it has run.
 */
#include "display/MemoryGridRows.h"

#include <cstdio>
#include <cstring>

#include "assembler/Assembler.h"
#include "machine/Breakpoints.h"
#include "machine/CPU.h"

namespace {

constexpr int kLastAddress = CPU::kMemorySize - 1;

int clamp_first_address(int address) {
  if (address < 0) return 0;
  if (address > MemoryGridRows::kLastFirstAddress) return MemoryGridRows::kLastFirstAddress;
  return address;
}

// Characters of a line or label text shown in a cell.
constexpr int kTextLimit = 4095;

// Source text from position up to the first string end, line end or ";".
std::string source_text(const char* source, int position) {
  // The position must lie inside the source, which must end in a zero byte or reach a line end or
  // ";" before the limit.
  const char* start = source + position;
  const char* p = start;
  while (p - start < kTextLimit && *p && *p != '\n' && *p != '\r' && *p != ';') ++p;
  return std::string(start, p);
}

void trim_trailing_spaces(std::string& s) {
  // Stops at one character, so a line of blanks keeps its first one and an empty string stays
  // empty.
  std::size_t end = s.size();
  while (end > 1 && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
  s.resize(end);
}

}  // namespace

void trim_trailing_spaces(char* s) {
  if (!s) return;
  // An empty string starts at -1 and skips the loop.
  for (int i = static_cast<int>(std::strlen(s)) - 1; i > 0 && (s[i] == ' ' || s[i] == '\t'); --i)
    s[i] = '\0';
}

// The user mode, like any unknown one, keeps the typed address. Following an access at 1000 starts
// the grid at 984; one at 5 gives -11, which the final clamp makes 0, so the access then shows in
// row 5.
int MemoryGridRows::FirstAddress(const CPU& cpu, const Follow& follow) {
  int first = follow.typed_address;
  const int access = cpu.last_access;
  switch (follow.mode) {
    case kStack:
      // An access outside the stack leaves the grid at the stack's bottom, without the offset.
      first = access >= CPU::kStackBottom && access <= CPU::kStackTop ? access - kFollowOffset
                                                                      : CPU::kStackBottom;
      break;
    case kProgramCounter:
      first = follow.followed_instruction - kFollowOffset;
      break;
    case kMemoryAccess:
      first = access >= 0 && access <= kLastAddress ? access - kFollowOffset : 0;
      break;
    case kVideo:
      first = access >= 0 && access < CPU::kVideoSize ? access - kFollowOffset : 0;
      break;
    default:
      break;
  }
  return clamp_first_address(first);
}

void MemoryGridRows::Fill(const CPU& cpu, const Assembler* assembler,
                          const Breakpoints* breakpoints, int failing_address, int first_address) {
  first_address_ = clamp_first_address(first_address);
  access_row_ = -1;
  for (int i = 0; i < kRows; ++i) {
    Row& row = rows_[i];
    const int a = first_address_ + i;
    row.address = a;
    const bool at_pc = a == cpu.pc;

    const SourceMapEntry* entry = assembler ? &assembler->source_map[a] : nullptr;
    const bool has_line = entry && assembler->source_copy && entry->line != SourceMapEntry::kNone;
    // Rows are reused between fills, so old text must go even where the address has no source
    // line.
    row.label.clear();
    row.line.clear();
    if (has_line) {
      if (entry->label != SourceMapEntry::kNone)
        row.label = source_text(assembler->source_copy, entry->label);
      row.line = source_text(assembler->source_copy, entry->line);
      trim_trailing_spaces(row.line);
    }
    // A failure outranks the program counter in the text columns, but the value column below still
    // shows the counter.
    const bool failing = has_line && a == failing_address;
    const Look text_look = failing             ? Look::kFailing
                           : has_line && at_pc ? Look::kCurrent
                                               : Look::kPlain;
    row.label_look = row.line_look = text_look;
    // A breakpoint shows in the line column, under the program counter's mark.
    if (has_line && !at_pc && !failing && breakpoints && breakpoints->Has(a))
      row.line_look = Look::kBreakpoint;

    std::snprintf(row.address_text, sizeof row.address_text, "%07d", a);
    std::snprintf(row.value_text, sizeof row.value_text, "%03u",
                  static_cast<unsigned>(cpu.memory[a]));

    if (at_pc) {
      row.value_look = Look::kCurrent;
    } else if (a == cpu.last_write || a == cpu.last_read) {
      // When one address was both written and read last, the write's look wins.
      row.value_look = a == cpu.last_write ? Look::kWritten : Look::kRead;
      access_row_ = i;
    } else {
      row.value_look = Look::kPlain;
    }
    // The order matters: the stack test has no lower bound because the video addresses are already
    // taken out.
    row.address_look = a < CPU::kVideoSize   ? Look::kVideoAddress
                       : a <= CPU::kStackTop ? Look::kStackAddress
                                             : Look::kPlain;
  }
}
