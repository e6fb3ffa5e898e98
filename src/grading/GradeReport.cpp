/*
 * Turns finished grades into text in four forms: a terminal table, CSV, JSON and JUnit XML.
 * Nothing is run or written to a file here; each report walks the programs and, within each, the
 * case outcomes, and builds one string. The forms share the small helpers that decide what counts
 * as a warning and which outcomes get a replay command, so the reports agree on both. Text from
 * outside is escaped for the form it goes into.
 */
#include "grading/GradeReport.h"

#include <algorithm>
#include <cstdio>

#include "grading/ReportText.h"
#include "runner/JsonWriter.h"
#include "runner/Utf8Text.h"

namespace {
// Fixed notation with six decimals: 0.5 becomes "0.500000".
std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", seconds);
  return text;
}

// The assembler's warnings about a program that assembled: the slips that explain many a
// failed check (an undefined label makes a jump go outside memory).
std::vector<std::string> warnings_of(const ProgramGrade& grade) {
  // With a problem set the program was not graded, and its messages are not passed off as
  // warnings; the reports show the problem itself instead.
  return grade.problem.empty() ? grade.messages : std::vector<std::string>();
}

std::string joined_warnings(const ProgramGrade& grade) {
  std::string text;
  for (const std::string& warning : warnings_of(grade)) text += warning + "\n";
  return text;
}

// Decides which outcomes get a replay command. A failed outcome without an ending did not run, and
// an unusable one could not be set up or checked, so neither has a run to repeat.
bool ran_and_failed(const CaseOutcome& outcome) {
  return !outcome.passed && !outcome.unusable && !outcome.ended.empty();
}

}  // namespace

// A word made up of plain characters stays as it is, and an empty one becomes '' so that it still
// counts as an argument. Nothing can be escaped inside single quotes, so a quote in the word
// closes them, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& word) {
  const std::string plain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./:+-=,@%";
  if (!word.empty() && word.find_first_not_of(plain) == std::string::npos) return word;
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string replay_command(const std::string& suite_path, const std::string& case_name,
                           const std::string& program_path) {
  // A program whose name begins with "-" comes after "--", so the simulator takes it for a file.
  const std::string options_end = program_path.rfind('-', 0) == 0 ? "-- " : "";
  // Suite path and case name are quoted together because they form one argument: suite s.json,
  // case "two words" and program a.zib give zib-cpu --setup 's.json:two words' a.zib.
  return "zib-cpu --setup " + shell_quoted(suite_path + ":" + case_name) + " " + options_end +
         shell_quoted(program_path);
}

// The widths are measured over all rows first, then the rows are laid out with them. Columns are
// measured on the text as table_text gives it, the same text that is printed.
std::string grade_table(const Suite& suite, const std::vector<ProgramGrade>& grades) {
  // The starting widths hold the fixed words: 7 for "program", 5 for "total", which stands in the
  // case column.
  size_t program_width = 7;
  size_t case_width = 5;
  for (const ProgramGrade& grade : grades)
    program_width = std::max(program_width, displayed_columns(table_text(grade.path)));
  for (const SuiteCase& one : suite.cases)
    case_width = std::max(case_width, displayed_columns(table_text(one.name)));
  // One long path or name may not widen its column beyond 40 for all the other rows.
  program_width = std::min<size_t>(program_width, 40);
  case_width = std::min<size_t>(case_width, 40);
  const std::string max_points = points_text(suite.MaxPoints());
  // Room for the heading "points" or for full marks out of full marks: a maximum of "12.5" needs 2
  // * 4 + 1 = 9 columns for "12.5/12.5".
  const size_t points_width = std::max<size_t>(6, 2 * max_points.size() + 1);
  const std::string indent(program_width + 2, ' ');

  auto row = [&](const std::string& program, const std::string& name, const std::string& points,
                 const std::string& result) {
    std::string line = padded_to_columns(table_text(program), program_width) + "  " +
                       padded_to_columns(table_text(name), case_width) + "  " +
                       padded_to_columns(points, points_width) + "  " + table_text(result);
    // Drops the padding at the end of a row with an empty result, such as the total. If the row
    // were all blanks, npos + 1 is 0 and the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line + "\n";
  };

  std::string table = row("program", "case", "points", "result");
  int all_passed = 0;
  for (const ProgramGrade& grade : grades) {
    std::string program = grade.path;
    if (!grade.problem.empty()) {
      // One row stands for all cases of a program that could not be graded. The continue also
      // skips its warnings, total and count.
      table += row(program, "(every case)", "0/" + points_text(grade.MaxPoints()), grade.problem);
      continue;
    }
    for (const CaseOutcome& outcome : grade.cases) {
      table += row(program, outcome.name,
                   points_text(outcome.points) + "/" + points_text(outcome.max_points),
                   outcome.passed ? "passed" : outcome.failure);
      // The path is shown on the program's first row alone. The replay command below has to use
      // grade.path, as this copy is now empty.
      program.clear();
      if (ran_and_failed(outcome)) {
        table += indent +
                 "  replay: " + table_text(replay_command(suite.path, outcome.name, grade.path)) +
                 "\n";
      }
    }
    for (const std::string& warning : warnings_of(grade))
      table += indent + "  " + table_text(warning) + "\n";
    table +=
        row("", "total", points_text(grade.Points()) + "/" + points_text(grade.MaxPoints()), "");
    if (grade.AllPassed()) ++all_passed;
  }
  table += std::to_string(grades.size()) + (grades.size() == 1 ? " program" : " programs") +
           " graded against " + std::to_string(suite.cases.size()) +
           (suite.cases.size() == 1 ? " case" : " cases") + ": " + std::to_string(all_passed) +
           " passed every case.\n";
  return table;
}

// The heading takes its columns from the suite and the rows take theirs from each grade, so a
// grade's cases must be in the suite's order, one for each case. With cases add and loop the
// heading is program,add,loop,total,max.
std::string grade_csv(const Suite& suite, const std::vector<ProgramGrade>& grades) {
  std::string csv = "program";
  for (const SuiteCase& one : suite.cases) csv += "," + csv_field(one.name);
  csv += ",total,max\n";
  for (const ProgramGrade& grade : grades) {
    csv += csv_field(grade.path);
    for (const CaseOutcome& outcome : grade.cases) csv += "," + points_text(outcome.points);
    csv += "," + points_text(grade.Points()) + "," + points_text(grade.MaxPoints()) + "\n";
  }
  return csv;
}

// The Begin and End calls must pair up, and each Key is followed by exactly one value, array or
// object. Points are written as numbers here, not through points_text as in the other reports.
std::string grade_json(const Suite& suite, const std::vector<ProgramGrade>& grades) {
  using Layout = JsonWriter::Layout;
  JsonWriter json;
  json.BeginObject();
  json.Key("suite");
  json.String(suite.path);
  json.Key("title");
  json.String(suite.title);
  json.Key("max_points");
  json.Number(suite.MaxPoints());
  json.Key("programs");
  json.BeginArray();
  for (const ProgramGrade& grade : grades) {
    json.BeginObject();
    json.Key("program");
    json.String(grade.path);
    json.Key("points");
    json.Number(grade.Points());
    json.Key("max_points");
    json.Number(grade.MaxPoints());
    json.Key("passed");
    json.Bool(grade.AllPassed());
    json.Key("problem");
    json.StringOrNull(grade.problem);
    json.Key("warnings");
    json.Strings(warnings_of(grade));
    json.Key("cases");
    json.BeginArray();
    for (const CaseOutcome& outcome : grade.cases) {
      // Each case takes one line, which keeps the report readable when a class has many programs.
      json.BeginObject(Layout::kOneLine);
      json.Key("name");
      json.String(outcome.name);
      json.Key("points");
      json.Number(outcome.points);
      json.Key("max_points");
      json.Number(outcome.max_points);
      json.Key("passed");
      json.Bool(outcome.passed);
      json.Key("failure");
      json.StringOrNull(outcome.failure);
      json.Key("ended");
      // The ending is given twice: a keyword for programs to compare, and a sentence for people
      // under the next key.
      json.StringOrNull(outcome.end_keyword);
      json.Key("ended_in_words");
      json.StringOrNull(outcome.ended);
      json.Key("instructions");
      json.Integer(outcome.instructions);
      json.Key("replay");
      // The empty string stands for having no command to give.
      json.StringOrNull(
          ran_and_failed(outcome) ? replay_command(suite.path, outcome.name, grade.path) : "");
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  return json.Text();
}

// Counts and times are kept for each program and added up for the class. An element's attributes
// come before its content, so the inner text is collected first and wrapped once the totals are
// known. For three cases of which one passes, one misses a check and one is unusable, the
// testsuite has tests 3, failures 1 and errors 1.
std::string grade_junit(const Suite& suite, const std::vector<ProgramGrade>& grades,
                        const std::string& timestamp, const std::string& hostname) {
  int tests = 0;
  int failures = 0;
  int errors = 0;
  double seconds = 0;
  std::string suites;
  for (size_t p = 0; p < grades.size(); ++p) {
    const ProgramGrade& grade = grades[p];
    int program_failures = 0;
    int program_errors = 0;
    double program_seconds = 0;
    std::string cases;
    for (const CaseOutcome& outcome : grade.cases) {
      program_seconds += outcome.seconds;
      cases += "    <testcase name=\"" + xml_text(outcome.name) + "\" classname=\"" +
               xml_text(grade.path) + "\" time=\"" + seconds_text(outcome.seconds) + "\"";
      // A passed case has no content, so its element closes at once.
      if (outcome.passed) {
        cases += "/>\n";
        continue;
      }
      // A problem with the program makes each of its failed cases an error; otherwise the
      // outcome's own flag decides. One case is counted as an error or a failure, not both.
      const bool error = !grade.problem.empty() || outcome.unusable;
      (error ? program_errors : program_failures) += 1;
      // The message attribute carries the failure alone; the element's body adds how the run ended
      // and the replay command.
      std::string detail = outcome.failure;
      if (!outcome.ended.empty()) detail += "\nThe run ended: " + outcome.ended + ".";
      if (ran_and_failed(outcome)) {
        detail += "\nReplay: " + replay_command(suite.path, outcome.name, grade.path);
      }
      cases += ">\n      <" + std::string(error ? "error" : "failure") + " message=\"" +
               xml_text(outcome.failure) + "\" type=\"" + (error ? "ungraded" : "failed check") +
               "\">" + xml_text(detail) + "</" + (error ? "error" : "failure") +
               ">\n    </testcase>\n";
    }
    tests += static_cast<int>(grade.cases.size());
    failures += program_failures;
    errors += program_errors;
    seconds += program_seconds;
    // The id is the program's position, from 0. Points go in as properties, since the counts of
    // passed and failed cases cannot show them, and the assembler's warnings go into system-err.
    suites += "  <testsuite name=\"" + xml_text(grade.path) + "\" tests=\"" +
              std::to_string(grade.cases.size()) + "\" failures=\"" +
              std::to_string(program_failures) + "\" errors=\"" + std::to_string(program_errors) +
              "\" skipped=\"0\" time=\"" + seconds_text(program_seconds) + "\" timestamp=\"" +
              xml_text(timestamp) + "\" hostname=\"" + xml_text(hostname) + "\" id=\"" +
              std::to_string(p) + "\" package=\"" + xml_text(suite.path) + "\">\n" +
              "    <properties>\n      <property name=\"points\" value=\"" +
              points_text(grade.Points()) + "\"/>\n      <property name=\"max_points\" value=\"" +
              points_text(grade.MaxPoints()) + "\"/>\n    </properties>\n" + cases +
              "    <system-out></system-out>\n    <system-err>" + xml_text(joined_warnings(grade)) +
              "</system-err>\n  </testsuite>\n";
  }
  // A suite without a title is named by its path.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"" +
         xml_text(suite.title.empty() ? suite.path : suite.title) + "\" tests=\"" +
         std::to_string(tests) + "\" failures=\"" + std::to_string(failures) + "\" errors=\"" +
         std::to_string(errors) + "\" time=\"" + seconds_text(seconds) + "\">\n" + suites +
         "</testsuites>\n";
}
