#pragma once

#include <cstdio>
#include <string>
#include <vector>

class Assembler;
class CPU;
class JsonWriter;

// What a report shows beyond the run's result, for graders: memory asked for with --dump,
// the symbol table, the float registers' bit patterns, the screen's raw bytes and the
// assembler's messages.

// A stretch of memory to show: "ADDR:LEN", where ADDR is a number or a label with an offset
// (":data", ":data+8") and LEN a number of bytes.
struct MemoryDump {
  std::string written;  // as the command line gives it
  std::string label;    // with its ':'; empty for a plain address
  long long offset = 0;
  long long length = 0;
  int address = 0;  // once resolved against the program
};

constexpr long long kLongestDump = 65536;

// Reads "ADDR:LEN"; false with the reason in error.
bool parse_memory_dump(const std::string& text, MemoryDump* dump, std::string* error);
// Finds the dump's address in the assembled program; false with the reason in error.
bool resolve_memory_dump(const Assembler& assembler, MemoryDump* dump, std::string* error);

// The dumps as text: a heading per dump, then 8 bytes a line in hex and in decimal, e.g.
//    10000  2a 00 00 00 07 00 00 00   42   0   0   0   7   0   0   0
void write_text_dumps(std::FILE* out, const CPU& cpu, const std::vector<MemoryDump>& dumps);
// The labels and their addresses, one a line, in the order the program defines them.
void write_text_symbols(std::FILE* out, const Assembler& assembler);

// Members of the runner's JSON report: the assembler's messages, the float registers' bit
// patterns, the screen's raw bytes in hex, and the dumps and symbols when asked for.
void add_json_run_details(JsonWriter* json, const CPU& cpu, const Assembler& assembler,
                          const std::vector<std::string>& messages,
                          const std::vector<MemoryDump>& dumps, bool symbols);
