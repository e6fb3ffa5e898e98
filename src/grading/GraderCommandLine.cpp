/*
 * Runs the grading tool from its arguments to its exit status. The arguments are read through one
 * table of options, which also supplies the help text, and then either JSON reports are merged or
 * a suite is loaded, checked and run on the programs. Whatever can refuse the job comes before the
 * grading, so a wrong command line or an unusable suite produces no reports. After grading, the
 * table or the single case's text is printed first and the requested files follow. The exit status
 * reflects a failed output before it reflects a failed case.
 */
#include "grading/GraderCommandLine.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "grading/FeedbackFiles.h"
#include "grading/GradeReport.h"
#include "grading/GradingWorkers.h"
#include "grading/PlatformResults.h"
#include "grading/ReportFile.h"
#include "grading/ReportMerge.h"
#include "grading/ReportPaths.h"
#include "grading/ReportText.h"
#include "grading/Suite.h"
#include "grading/SuiteCheck.h"
#include "runner/CommandLineReader.h"

namespace {
// Used for both the range test and its message, so the two stay in step.
constexpr int kMostJobs = 256;

// Local time without a zone, in the form grade_junit expects. The text takes 19 characters and
// fits the buffer.
std::string timestamp_now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts;
  localtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  return text;
}

// The array starts as zeros and gethostname is told of one byte less, so the text ends in a zero
// even if a long name is cut off. A failed call or an empty name gives "localhost".
std::string host_name() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
  return name;
}
// Joins the reports of a class graded in parts; the exit status is the whole class's.
int run_merge(const GraderOptions& options, std::FILE* out, std::FILE* err) {
  // Looks for the output among the inputs before anything is read or written. Files are compared,
  // not spellings, so ./a.json and a.json match. If the output does not exist yet, the comparison
  // fails with an error, which counts as no match.
  for (const std::string& report : options.reports) {
    std::error_code ignored;
    if (!options.json.empty() && std::filesystem::equivalent(options.json, report, ignored)) {
      std::fprintf(err,
                   "zibgrade: the merged report would replace the report %s; give it a file of "
                   "its own\nTry 'zibgrade --help'.\n",
                   report.c_str());
      return kGradeUsage;
    }
  }
  MergedReport merged;
  std::string error;
  if (!merge_json_reports(options.reports, &merged, &error)) {
    std::fprintf(err, "zibgrade: %s\n", error.c_str());
    return kGradeSuiteUnusable;
  }
  bool written;
  // Without --json the merged report goes to standard output, where finish_output decides whether
  // it was written.
  if (options.json.empty()) {
    std::fputs(merged.json.c_str(), out);
    written = finish_output(out, "standard output", err);
  } else {
    written = write_report_file(options.json, merged.json, err);
  }
  if (!written) return kGradeOutputFailed;
  return merged.all_passed ? kGradeAllPassed : kGradeSomeFailed;
}
}  // namespace

namespace {
// An option whose value is kept as given: a file name, a folder, a case's name.
CommandOption::Take text_into(std::string* text) {
  // The returned string is an error message, and empty means the value was accepted. The pointer
  // is kept in the function, so the text it points to must outlive the syntax. A repeated option
  // overwrites the earlier value.
  return [text](const std::string& value) {
    *text = value;
    return std::string();
  };
}

// zibgrade's options; each takes its value into options.
CommandLineSyntax grader_syntax(GraderOptions* options) {
  // The entries below keep pointers into options, so options must live as long as the returned
  // syntax is used.
  CommandLineSyntax syntax;
  syntax.program = "zibgrade";
  syntax.help_before_options =
      "Usage: zibgrade [OPTIONS] SUITE.json PROGRAM.zib...\n"
      "       zibgrade --merge [--json FILE] REPORT.json...\n"
      "\n"
      "Grades Zib programs against a test suite: runs every case of the suite on every\n"
      "program, on the same machine as the simulator, and prints a table of the points\n"
      "with the first failed check of each case in words and the command that replays a\n"
      "failed case in the simulator's window. A program that cannot be read or does not\n"
      "assemble gets 0 points for every case, with the reason; the others are graded.\n"
      "docs/grading.md describes the suite file.\n"
      "\n"
      "Options:\n";
  const auto jobs = [options](const std::string& value) {
    char* end;
    // strtol sets errno on overflow but does not clear it, so an old error would otherwise be
    // taken for this one.
    errno = 0;
    const long count = std::strtol(value.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "8x" leaves *end at 'x'. An empty
    // value gives 0 and fails the lower limit. The tests of the first character refuse "+4" and "
    // 4", which strtol would accept.
    if (*end || errno == ERANGE || count < 1 || count > kMostJobs || value[0] == '+' ||
        value[0] == ' ') {
      return "the number of jobs must be a whole number from 1 to " + std::to_string(kMostJobs) +
             ", not '" + value + "'";
    }
    options->jobs = static_cast<int>(count);
    return std::string();
  };
  const auto time_limit = [options](const std::string& value) {
    char* end;
    const double seconds = std::strtod(value.c_str(), &end);
    // strtod also reads forms such as "1e3", "inf" and "0x10"; the character test refuses them and
    // leaves digits and points. "2.5" passes, while "1.2.3" stops at its second point. The range
    // is written as a negated condition, so a value that is not a number would fail it too.
    if (*end || value.find_first_not_of("0123456789.") != std::string::npos ||
        !(seconds > 0 && seconds <= Suite::kLongestTimeLimit)) {
      return "the time limit must be a number of seconds, more than 0 and at most 3600, not '" +
             value + "'";
    }
    options->time_limit = seconds;
    return std::string();
  };
  // Each entry holds the option's names, the function or flag that takes it and its help lines, so
  // a new option is added in one place. The help shows them in this order.
  syntax.options = {
      value_option(
          "-j", "--jobs", "a value", jobs,
          "  -j N, --jobs N    grade with N worker processes (default: one per processor)\n"),
      value_option(
          "", "--time-limit", "a value", time_limit,
          "  --time-limit S    give each case S seconds (default 10) unless the suite sets\n"
          "                    its own time_limit for the case; a run ends by the clock\n"
          "                    as well as by max_steps\n"),
      value_option("", "--reference", "a value", text_into(&options->reference),
                   "  --reference FILE  grade a model solution first; the suite is refused unless\n"
                   "                    it gets every point\n"),
      value_option("", "--csv", "a value", text_into(&options->csv),
                   "  --csv FILE        write the points per program and case as CSV\n"),
      value_option("", "--json", "a value", text_into(&options->json),
                   "  --json FILE       write the whole report as JSON\n"),
      value_option("", "--junit", "a value", text_into(&options->junit),
                   "  --junit FILE      write a JUnit XML report, for learning platforms and CI\n"),
      value_option(
          "", "--feedback", "a value", text_into(&options->feedback),
          "  --feedback DIR    write each program's feedback for its student into DIR, as\n"
          "                    Markdown: each case's result, expected and got values, the\n"
          "                    assembler's warnings and the replay command\n"),
      value_option("", "--gradescope", "a value", text_into(&options->gradescope),
                   "  --gradescope FILE write a Gradescope autograder's results.json for the one\n"
                   "                    program given\n"),
      value_option(
          "", "--prairielearn", "a value", text_into(&options->prairielearn),
          "  --prairielearn FILE  write a PrairieLearn external grader's results.json for\n"
          "                    the one program given\n"),
      value_option(
          "", "--case", "a value", text_into(&options->case_name),
          "  --case NAME       grade that case alone and print what a student may see of\n"
          "                    it instead of the table; the exit status says whether every\n"
          "                    program passed it (a test of an automated classroom)\n"),
      flag_option("", "--merge", &options->merge,
                  "  --merge           join the JSON reports of a class graded in parts into one,\n"
                  "                    written to --json FILE or standard output\n"),
      help_option("  -h, --help        print this help\n"),
      version_option("  --version         print the version\n"),
  };
  // The largest size_t, in effect no limit on the number of files.
  syntax.most_files = static_cast<size_t>(-1);
  // The numbers come from the status constants; their order after the text must match the five %d.
  syntax.help_after_options = formatted(
      "\n"
      "Every file name after the suite is a program to grade (with --merge, every one is\n"
      "a report). An option given again takes its last value; -h, --help and --version\n"
      "answer at once, and -- ends the options.\n"
      "\n"
      "Exit status:\n"
      "  %d  every program passed every case\n"
      "  %d  some case failed, or some program could not be graded\n"
      "  %d  the suite cannot be read or is not a valid suite (the message says where);\n"
      "     with --merge, a report cannot be read or joined\n"
      "  %d  the command line is wrong\n"
      "  %d  the table or a report could not be written\n",
      kGradeAllPassed, kGradeSomeFailed, kGradeSuiteUnusable, kGradeUsage, kGradeOutputFailed);
  return syntax;
}
}  // namespace

// Fills options and returns true when the command line can be acted on, or when help or the
// version was asked for. Even after a false return some options may already be set, as values are
// stored while the arguments are read.
bool parse_grader_options(int argc, const char* const* argv, GraderOptions* options,
                          std::string* error) {
  const CommandLineReading reading = read_command_line(grader_syntax(options), argc, argv);
  // Help, the version or a reading error settles the matter here, before the files are looked at,
  // so --help works without a suite.
  if (reading.answer != CommandLineReading::Answer::kGoOn)
    return settle_answer(reading, &options->help, &options->version, error);
  const std::vector<std::string>& files = reading.files;
  // Handled first because merging gives the file names another meaning: all of them are reports
  // and none is a suite.
  if (options->merge) {
    if (!options->csv.empty() || !options->junit.empty() || !options->feedback.empty() ||
        !options->gradescope.empty() || !options->prairielearn.empty() ||
        !options->case_name.empty() || options->jobs > 0) {
      *error = "--merge writes only the merged JSON report (--json FILE, or standard output)";
      return false;
    }
    if (files.empty()) {
      *error = "no reports given to merge";
      return false;
    }
    options->reports = files;
    return true;
  }
  if (files.empty()) {
    *error = "no suite file given";
    return false;
  }
  // The first file is the suite and the rest are programs: s.json a.zib b.zib gives suite s.json
  // and two programs.
  options->suite = files.front();
  options->programs.assign(files.begin() + 1, files.end());
  if (options->programs.empty()) {
    *error = "no program files given";
    return false;
  }
  // These results describe a single program, and run_zibgrade later takes just the first grade for
  // them, so exactly one program is required.
  if ((!options->gradescope.empty() || !options->prairielearn.empty()) &&
      options->programs.size() != 1) {
    *error = std::string("a course platform's results are those of one submission: give ") +
             "one program file with " +
             (options->gradescope.empty() ? "--prairielearn" : "--gradescope");
    return false;
  }
  return true;
}

void write_grader_help(std::FILE* out) {
  // The syntax needs somewhere to store values, though none are read here; this object serves for
  // that alone.
  GraderOptions options;
  const std::string help = command_line_help(grader_syntax(&options));
  std::fwrite(help.data(), 1, help.size(), out);
}

// The order of the steps matters: the suite must be loaded before the time limit is applied, the
// limit must be set before the reference or a program runs, and the choice of one case comes after
// the checks of the whole suite.
int run_zibgrade(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  GraderOptions options;
  std::string error;
  if (!parse_grader_options(argc, argv, &options, &error)) {
    std::fputs(command_line_usage_error("zibgrade", error).c_str(), err);
    return kGradeUsage;
  }
  if (options.help || options.version) {
    if (options.help) {
      write_grader_help(out);
    } else {
      std::fputs(command_line_version("zibgrade").c_str(), out);
    }
    // Help and version count as success unless their text could not be written.
    return finish_output(out, "standard output", err) ? kGradeAllPassed : kGradeOutputFailed;
  }
  // Merging needs no suite or programs, so it leaves before those steps.
  if (options.merge) return run_merge(options, out, err);
  // Asked before the suite is loaded, so a conflict between paths stops the job before any report
  // is written.
  const std::string conflict = report_path_conflict(options);
  if (!conflict.empty()) {
    std::fprintf(err, "zibgrade: %s\nTry 'zibgrade --help'.\n", conflict.c_str());
    return kGradeUsage;
  }
  Suite suite;
  if (!load_suite(options.suite, &suite, &error)) {
    std::fprintf(err, "zibgrade: %s\n", error.c_str());
    return kGradeSuiteUnusable;
  }
  // Without --time-limit the value is not above 0 and the suite's limits stay as loaded.
  if (options.time_limit > 0) set_default_time_limit(&suite, options.time_limit);
  // The model solution is tried on the suite before --case narrows it, so a refusal may concern a
  // case that was not chosen.
  if (!options.reference.empty()) {
    const std::string refusal = reference_refusal(suite, options.reference);
    if (!refusal.empty()) {
      std::fprintf(err, "zibgrade: %s", refusal.c_str());
      return kGradeSuiteUnusable;
    }
  }
  // Errors stop the job here; the warnings wait in check and are printed above the table once
  // grading is done.
  const SuiteCheck check = check_suite_with_programs(suite, options.programs);
  if (!check.errors.empty()) {
    for (const std::string& message : check.errors)
      std::fprintf(err, "zibgrade: %s\n", message.c_str());
    return kGradeSuiteUnusable;
  }
  if (!options.case_name.empty()) {
    const SuiteCase* chosen = suite.Find(options.case_name);
    if (!chosen) {
      std::fprintf(err, "zibgrade: %s has no case named \"%s\"\n", options.suite.c_str(),
                   options.case_name.c_str());
      return kGradeUsage;
    }
    // The braces copy the case into a temporary list before the old cases are replaced, so chosen
    // may point into them. From here on the grading and the reports see a suite of one case.
    suite.cases = {*chosen};
  }
  // A number from the command line goes before the number of processors.
  const int jobs = options.jobs > 0 ? options.jobs : processor_count();
  const std::vector<ProgramGrade> grades = grade_programs(suite, options.programs, jobs);

  bool written = true;
  // With --case the text for one case replaces the table, and the suite's warnings are not
  // printed.
  if (options.case_name.empty()) {
    for (const std::string& warning : check.warnings)
      std::fprintf(out, "warning: %s\n", table_text(warning).c_str());
    std::fputs(grade_table(suite, grades).c_str(), out);
  } else {
    for (const ProgramGrade& grade : grades) std::fputs(case_run_text(suite, grade).c_str(), out);
  }
  // Here and below the output step stands left of &&, so each requested report is attempted even
  // after another has failed, and one failure keeps written false.
  written = finish_output(out, "standard output", err) && written;
  if (!options.csv.empty())
    written = write_report_file(options.csv, grade_csv(suite, grades), err) && written;
  if (!options.json.empty())
    written = write_report_file(options.json, grade_json(suite, grades), err) && written;
  if (!options.junit.empty()) {
    written = write_report_file(options.junit,
                                grade_junit(suite, grades, timestamp_now(), host_name()), err) &&
              written;
  }
  if (!options.feedback.empty())
    written = write_feedback_files(options.feedback, suite, grades, err) && written;
  if (!options.gradescope.empty()) {
    // The front element exists because parse_grader_options lets this option through with exactly
    // one program.
    written =
        write_report_file(options.gradescope, gradescope_results(suite, grades.front()), err) &&
        written;
  }
  if (!options.prairielearn.empty()) {
    written =
        write_report_file(options.prairielearn, prairielearn_results(suite, grades.front()), err) &&
        written;
  }
  // A lost report outweighs the grades: if a case failed and the CSV could not be written, the
  // status is kGradeOutputFailed.
  if (!written) return kGradeOutputFailed;
  // One program that did not pass everything is enough to settle the status for the whole class.
  for (const ProgramGrade& grade : grades) {
    if (!grade.AllPassed()) return kGradeSomeFailed;
  }
  return kGradeAllPassed;
}
