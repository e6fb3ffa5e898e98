#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "assembler/Assembler.h"
#include "machine/CPU.h"

// A machine with no window and an assembler whose messages are collected instead of shown.
class AssemblerTest : public ::testing::Test {
 protected:
  AssemblerTest() : cpu(new CPU(nullptr)), assembler(new Assembler) {
    assembler->message_sink = [](const char* message, void* context) {
      static_cast<std::vector<std::string>*>(context)->push_back(message);
    };
    assembler->message_context = &messages;
  }

  // The assembler keeps its own copy of the text, as for the assemble command.
  int Assemble(const std::string& text) { return assembler->Assemble(cpu.get(), text).error; }

  std::vector<int> Bytes(int address, int count) const {
    return std::vector<int>(cpu->memory + address, cpu->memory + address + count);
  }
  int Int(int address) const {
    int value;
    std::memcpy(&value, cpu->memory + address, sizeof value);
    return value;
  }
  // The source text a map position points at, up to the end of its line.
  std::string TextAt(int position) const {
    if (position == SourceMapEntry::kNone) return "<none>";
    const char* p = assembler->source_copy + position;
    return std::string(p, std::strcspn(p, "\r\n"));
  }
  std::string LineAt(int address) const { return TextAt(assembler->source_map[address].line); }
  std::string LabelAt(int address) const { return TextAt(assembler->source_map[address].label); }

  std::unique_ptr<CPU> cpu;
  std::unique_ptr<Assembler> assembler;
  std::vector<std::string> messages;
};
