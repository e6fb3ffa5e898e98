/*
 * Runs one program through every case of the suite and collects the outcomes. Grade reads the file
 * and passes its text to GradeSource, which assembles it once, saves the assembled bytes and calls
 * RunCase for each case in order. The cases share one machine, so RunCase restores memory and
 * resets the processor before it applies a case's setup. A program that cannot be read or
 * assembled gets an ungraded result instead.
 */
#include "grading/ProgramGrader.h"

#include <chrono>
#include <cstring>

#include "grading/CaseCheck.h"
#include "grading/CaseSetup.h"
#include "runner/RunReport.h"
#include "runner/SourceFile.h"

ProgramGrade ProgramGrader::Grade(const std::string& path) {
  const SourceFileResult file = read_source_file(path);
  if (!file.ok) return ungraded_program(suite_, path, "cannot be read: " + file.problem);
  return GradeSource(path, file.text);
}

ProgramGrade ProgramGrader::GradeSource(const std::string& path, const std::string& source) {
  if (!runner_.Assemble(source)) {
    const std::vector<std::string>& messages = runner_.messages();
    return ungraded_program(suite_, path,
                            "does not assemble" + (messages.empty() ? "" : ": " + messages.front()),
                            messages);
  }
  const CPU& cpu = runner_.cpu();
  const int image_end = runner_.assembler().next_address;
  // The copy must be taken before any case runs, because setup and execution change the same
  // memory.
  image_.assign(cpu.memory + CPU::kProgramOrigin, cpu.memory + image_end);
  memory_as_assembled_ = true;

  ProgramGrade grade;
  grade.path = path;
  grade.messages = runner_.warnings();
  for (const SuiteCase& one : suite_.cases) grade.cases.push_back(RunCase(one));
  return grade;
}

CaseOutcome ProgramGrader::RunCase(const SuiteCase& one) {
  const auto started = std::chrono::steady_clock::now();
  CaseOutcome outcome;
  outcome.name = one.name;
  outcome.max_points = one.points;

  CPU& cpu = runner_.machine();
  // The saved image covers just the program's own bytes, so memory is cleared first to remove what
  // an earlier case left outside them.
  if (!memory_as_assembled_) {
    cpu.ClearMemory();
    std::memcpy(cpu.memory + CPU::kProgramOrigin, image_.data(), image_.size());
  }
  // Cleared before the setup, so that the next case restores memory even when this one returns
  // early as unusable.
  memory_as_assembled_ = false;
  cpu.Initialize();

  const Assembler& assembler = runner_.assembler();
  PreparedCase prepared;
  std::string problem;
  // Expected addresses are checked first; if one fails, the setup is not applied and nothing runs.
  // The outcome keeps 0 points and an empty ending.
  if (!check_expect_addresses(one, assembler, &problem) ||
      !apply_case_setup(one, assembler, &cpu, &prepared, &problem)) {
    outcome.unusable = true;
    outcome.failure = suite_.path + ": case \"" + one.name + "\": " + problem;
    return outcome;
  }
  const RunResult result =
      runner_.ContinueFor(one.max_steps, one.time_limit, prepared.return_address);
  outcome.ended = end_sentence(result, one.max_steps);
  outcome.end_keyword = end_name(result.end);
  outcome.instructions = result.instructions;
  const FailedCheck failed = find_failed_check(one, assembler, cpu, prepared, result);
  outcome.failure = failed.Words();
  outcome.check = failed.check;
  outcome.expected = failed.expected;
  outcome.got = failed.got;
  if (failed.Failed() && !one.expect.screen_rows.empty()) outcome.screen = screen_lines(cpu);
  outcome.passed = !failed.Failed();
  // A case gives its full points or none.
  if (outcome.passed) outcome.points = one.points;
  // The time covers restoring memory, setup and checks as well as the run.
  outcome.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return outcome;
}
