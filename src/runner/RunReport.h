#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "runner/HeadlessRunner.h"
#include "runner/JsonWriter.h"

// The statuses zibrun exits with.
enum RunnerStatus {
  kStatusEnded = 0,           // the end or exit instruction was reached
  kStatusMachineError = 1,    // a check of the machine failed
  kStatusAssemblyFailed = 2,  // the assembler reported an error
  kStatusStepLimit = 3,       // the step limit came before the end
  kStatusFileUnreadable = 4,  // the program file cannot be read
  kStatusUsage = 5,           // the command line is wrong
  kStatusOutputFailed = 6,    // the report could not be written
};

RunnerStatus status_of(RunEnd end);

// Stands for a video byte that is no printable character; a zero byte shows as a blank.
constexpr char kUnprintablePlaceholder = '.';

// How the run ended as a keyword: "end", "exit", "return", "step_limit", "time_limit",
// "machine_error" (the words a suite's expect.ended uses) or "output_failed".
const char* end_name(RunEnd end);

// How the run ended, in words: "end instruction", "machine error 3 at pc 10127: division by
// zero", ...
std::string end_sentence(const RunResult& result, long long max_steps);

// The video screen: 25 lines of 80 characters from memory 0..1999, trailing blanks trimmed.
std::vector<std::string> screen_lines(const CPU& cpu);

// The result of a run as text: the screen, a rule, the registers, pc, sp, comparison, the
// number of instructions and how the run ended.
void write_text_report(std::FILE* out, const CPU& cpu, const RunResult& result,
                       long long max_steps);
// The same as members of the report's JSON object, with the assembler's warnings.
void add_json_run_members(JsonWriter* json, const CPU& cpu, const RunResult& result,
                          long long max_steps, const std::vector<std::string>& warnings);
// The JSON report of a run that never started: the assembler's messages, or why the file is
// unusable.
std::string json_assembly_failure(const std::vector<std::string>& messages);
std::string json_file_problem(const std::string& message);
