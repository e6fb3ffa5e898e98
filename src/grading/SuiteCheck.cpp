/*
 * Holds a suite against real programs before the grading starts. One check gathers the addresses a
 * suite writes with a label, looks each up in the label table of each program that assembles, and
 * sorts the results into errors, where no program fits, and warnings, where only some do. The
 * other grades a model solution and puts its failures into words. Both leave the suite as it is
 * and return their findings as values.
 */
#include "grading/SuiteCheck.h"

#include <unordered_map>

#include "grading/ProgramGrader.h"
#include "grading/ReportText.h"
#include "runner/HeadlessRunner.h"
#include "runner/SourceFile.h"

namespace {
using LabelTable = std::unordered_map<std::string, int>;

// One address the suite writes with a label, with what it needs: length bytes inside memory.
struct LabelUse {
  // Owner and address point into the suite, so the suite must outlive the list of uses and its
  // cases must not move meanwhile.
  const SuiteCase* owner;
  std::string key;
  const SuiteAddress* address;
  long long length;
};

std::vector<LabelUse> label_uses(const SuiteCase& one) {
  std::vector<LabelUse> uses;
  const auto add = [&](const std::string& key, const SuiteAddress& address, long long length) {
    // Plain numbers are skipped, because they mean the same place in every program. The address is
    // kept as a pointer, so add must be given a part of the suite and never a temporary.
    if (!address.label.empty()) uses.push_back({&one, key, &address, length});
  };
  for (const RandomFill& fill : one.setup.random_fill) add(fill.key + ".at", fill.at, fill.length);
  for (const MemoryItem& item : one.setup.memory) add(item.key + ".at", item.at, item.Length());
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    const std::string letter(1, static_cast<char>('A' + n));
    // A register only holds an address and may point just past the last byte, so length 0 lets the
    // value equal kMemorySize. The start below asks for 1, since the run needs a byte to begin at.
    if (one.setup.registers[n]) add("setup.registers." + letter, *one.setup.registers[n], 0);
    const auto& expected = one.expect.registers[n];
    if (expected && !expected->unchanged) add("expect.registers." + letter, expected->value, 0);
  }
  if (one.setup.start) add("setup.start", *one.setup.start, 1);
  for (const MemoryItem& item : one.expect.memory) add(item.key + ".at", item.at, item.Length());
  if (one.expect.sp && !one.expect.sp->unchanged) add("expect.sp", one.expect.sp->value, 0);
  return uses;
}

std::string where(const Suite& suite, const LabelUse& use) {
  return suite.path + ":" + std::to_string(use.address->line) + ":" +
         std::to_string(use.address->column) + ": case \"" + use.owner->name + "\": " + use.key +
         ": ";
}
}  // namespace

SuiteCheck check_suite_with_programs(const Suite& suite, const std::vector<std::string>& paths) {
  SuiteCheck check;
  // A suite that names no label has nothing to check: the programs are not read and assembled
  // a second time before grading.
  bool names_labels = false;
  for (const SuiteCase& one : suite.cases) names_labels = names_labels || !label_uses(one).empty();
  if (!names_labels) return check;
  std::vector<LabelTable> tables;
  HeadlessRunner runner;
  for (const std::string& path : paths) {
    const SourceFileResult file = read_source_file(path);
    if (!file.ok || !runner.Assemble(file.text)) continue;
    const Assembler& assembler = runner.assembler();
    LabelTable table;
    // The names are copied out because the same runner assembles the next program. Where a name
    // comes twice, emplace keeps the first address.
    for (int i = 0; i < assembler.label_count && i < Assembler::kMaxLabels; ++i)
      table.emplace(assembler.labels[i].name, assembler.labels[i].address);
    tables.push_back(std::move(table));
  }
  if (tables.empty()) return check;
  const std::string all = std::to_string(tables.size());
  for (const SuiteCase& one : suite.cases) {
    for (const LabelUse& use : label_uses(one)) {
      size_t defining = 0;
      size_t inside = 0;
      for (const LabelTable& table : tables) {
        const auto found = table.find(use.address->label);
        if (found == table.end()) continue;
        ++defining;
        // With a label at 100 and an offset of -104 the value is -4: the program counts as
        // defining, but not as inside.
        const long long value = found->second + use.address->offset;
        if (value >= 0 && value + use.length <= CPU::kMemorySize) ++inside;
      }
      const std::string label = use.address->label;
      const std::string written = address_words(*use.address);
      // The order gives each use one message at most, and a missing label comes before a bad
      // address. With three programs, two defining the label and one of those inside, only the
      // first warning is given; the last branch is reached when all three define it.
      if (defining == 0) {
        check.errors.push_back(where(suite, use) + "no graded program defines the label " + label);
      } else if (inside == 0) {
        check.errors.push_back(where(suite, use) + written +
                               " lies outside memory in every graded program that defines " +
                               label);
      } else if (defining < tables.size()) {
        check.warnings.push_back(where(suite, use) + "the label " + label + " is defined by " +
                                 std::to_string(defining) + " of the " + all +
                                 " graded programs that assemble");
      } else if (inside < tables.size()) {
        check.warnings.push_back(where(suite, use) + written + " lies outside memory in " +
                                 std::to_string(tables.size() - inside) + " of the " + all +
                                 " graded programs that assemble");
      }
    }
  }
  return check;
}

std::string reference_refusal(const Suite& suite, const std::string& reference) {
  ProgramGrader grader(suite);
  const ProgramGrade grade = grader.Grade(reference);
  if (grade.AllPassed()) return "";
  std::string words = "the reference solution " + reference + " gets " +
                      points_text(grade.Points()) + " of " + points_text(grade.MaxPoints()) +
                      " points, so the suite or the solution is wrong:\n";
  if (!grade.problem.empty()) return words + "  " + grade.problem + "\n";
  for (const CaseOutcome& outcome : grade.cases) {
    if (!outcome.passed) words += "  case \"" + outcome.name + "\": " + outcome.failure + "\n";
  }
  return words;
}
