#include "grading/StudentFeedback.h"

#include <algorithm>

#include "grading/GradeReport.h"
#include "runner/JsonWriter.h"
#include "runner/Utf8Text.h"

namespace {
// Markdown reads most ASCII punctuation as markup; a backslash before it keeps it a character.
std::string markdown_text(const std::string& text) {
  static const std::string kMarkup = "\\`*_{}[]<>()#+-.!|~&";
  std::string result;
  bool line_start = true;
  for (const char c : text) {
    if (c == '\r') continue;
    if (line_start && (c == ' ' || c == '\t')) continue;  // indentation would make a code block
    line_start = c == '\n';
    if (kMarkup.find(c) != std::string::npos) result += '\\';
    result += c;
  }
  return result;
}

// The same on one line, for a heading or a list item.
std::string markdown_line(const std::string& text) {
  std::string line = text;
  std::replace(line.begin(), line.end(), '\n', ' ');
  return markdown_text(line);
}

size_t longest_backtick_run(const std::string& text) {
  size_t longest = 0;
  size_t run = 0;
  for (const char c : text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// Inline code that shows the text exactly, whatever backticks it holds.
std::string markdown_code(const std::string& text) {
  std::string line = text;
  std::replace(line.begin(), line.end(), '\n', ' ');
  const std::string fence(longest_backtick_run(line) + 1, '`');
  // A space on each side is dropped when shown; it keeps a backtick at an end from joining the
  // fence, and keeps an empty value a code span.
  const bool padded = line.empty() || line.front() == '`' || line.back() == '`' ||
                      line.front() == ' ' || line.back() == ' ';
  return padded ? fence + " " + line + " " + fence : fence + line + fence;
}

// A block shown as it is, line by line.
std::string markdown_block(const std::vector<std::string>& lines, const std::string& language) {
  size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, longest_backtick_run(line));
  const std::string fence(std::max<size_t>(3, longest + 1), '`');
  std::string block = fence + language + "\n";
  for (const std::string& line : lines) block += line + "\n";
  return block + fence + "\n";
}

// The screen's rows, each after its number, so that "screen row 12" can be found.
std::vector<std::string> numbered_rows(const std::vector<std::string>& rows) {
  std::vector<std::string> lines;
  for (size_t row = 0; row < rows.size(); ++row) {
    lines.push_back((row < 10 ? " " : "") + std::to_string(row) + " |" +
                    (rows[row].empty() ? "" : " " + rows[row]));
  }
  return lines;
}

std::string indented(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "    " + line + "\n";
  return text;
}
}  // namespace

std::string points_of(double points, double max_points) {
  return json_number(points) + " of " + json_number(max_points) +
         (max_points == 1 ? " point" : " points");
}

CaseForStudent case_for_student(const Suite& suite, const SuiteCase& one,
                                const CaseOutcome& outcome, const ProgramGrade& grade) {
  CaseForStudent view;
  if (outcome.passed) {
    view.result = "passed";
    return view;
  }
  if (!grade.problem.empty()) {
    view.result = "not run";  // the reason heads the feedback, once for every case
    return view;
  }
  if (outcome.unusable) {
    view.result = "not run";
    view.message = one.hidden ? "the case needs a label or an address that the program lacks"
                              : outcome.failure;
    return view;
  }
  view.result = "failed";
  view.check = outcome.check;
  if (one.hidden) return view;
  if (outcome.expected.empty() && outcome.got.empty()) view.message = outcome.failure;
  view.expected = outcome.expected;
  view.got = outcome.got;
  view.screen = outcome.screen;
  if (!outcome.ended.empty()) view.replay = replay_command(suite.path, outcome.name, grade.path);
  return view;
}

std::string case_text_for_student(const SuiteCase& one, const CaseForStudent& view) {
  std::string text = one.name + ": " + view.result + "\n";
  if (!one.description.empty()) text += one.description + "\n";
  if (!view.check.empty()) text += "failed check: " + view.check + "\n";
  if (!view.message.empty()) text += view.message + "\n";
  if (!view.expected.empty()) text += "expected: " + view.expected + "\n";
  if (!view.got.empty()) text += "got:      " + view.got + "\n";
  if (!view.screen.empty())
    text += "The screen the program left:\n" + indented(numbered_rows(view.screen));
  if (!view.replay.empty()) text += "Replay it in the simulator:\n    " + view.replay + "\n";
  // A file name in another encoding shows as U+FFFD, as in every report.
  return marked_utf8(text);
}

std::string feedback_markdown(const Suite& suite, const ProgramGrade& grade) {
  std::string text = "# " + markdown_line(grade.path) + ": " +
                     points_of(grade.Points(), grade.MaxPoints()) + "\n\n";
  if (!suite.title.empty()) text += markdown_line(suite.title) + "\n\n";
  size_t passed = 0;
  for (const CaseOutcome& outcome : grade.cases) passed += outcome.passed ? 1 : 0;
  text += "Cases passed: " + std::to_string(passed) + " of " + std::to_string(grade.cases.size()) +
          ".\n\n";
  if (!grade.problem.empty()) {
    text += "The program could not be graded: " + markdown_line(grade.problem) + "\n\n";
  }
  if (!grade.messages.empty()) {
    text += std::string(grade.problem.empty() ? "## The assembler's warnings"
                                              : "## The assembler's messages") +
            "\n\n";
    for (const std::string& message : grade.messages) text += "- " + markdown_line(message) + "\n";
    text += "\n";
  }
  text += "## Cases\n\n";
  for (size_t i = 0; i < grade.cases.size() && i < suite.cases.size(); ++i) {
    const SuiteCase& one = suite.cases[i];
    const CaseOutcome& outcome = grade.cases[i];
    const CaseForStudent view = case_for_student(suite, one, outcome, grade);
    text += "### " + markdown_line(one.name) + ": " + view.result + ", " +
            points_of(outcome.points, outcome.max_points) + "\n\n";
    if (!one.description.empty()) text += markdown_text(one.description) + "\n\n";
    if (one.hidden) {
      text += "This case is hidden: its setup and expected values are not shown.\n\n";
    }
    if (!view.check.empty()) text += "Failed check: " + markdown_line(view.check) + "\n\n";
    if (!view.message.empty()) text += markdown_line(view.message) + "\n\n";
    if (!view.expected.empty() || !view.got.empty()) {
      text += "- expected: " + markdown_code(view.expected) +
              "\n- got: " + markdown_code(view.got) + "\n\n";
    }
    if (!view.screen.empty()) {
      text += "The screen the program left:\n\n" +
              markdown_block(numbered_rows(view.screen), "text") + "\n";
    }
    if (!view.replay.empty()) {
      text += "Replay it in the simulator:\n\n" + markdown_block({view.replay}, "sh") + "\n";
    }
  }
  text.erase(text.find_last_not_of('\n') + 1);
  // A file name in another encoding shows as U+FFFD, as in every report.
  return marked_utf8(text + "\n");
}
