/*
 * Turns the grade of one program into what its student may see: JSON results for Gradescope and
 * PrairieLearn, or plain text. The three builders open with the same program summary, then pass
 * each case through case_for_student and case_text_for_student, so the outputs agree on what is
 * shown. Suite cases and outcomes are matched by index, so both lists must be in the same order.
 */
#include "grading/PlatformResults.h"

#include "grading/StudentFeedback.h"
#include "runner/JsonWriter.h"
#include "runner/Utf8Text.h"

std::string program_text_for_student(const ProgramGrade& grade) {
  std::string text = grade.path + ": " + points_of(grade.Points(), grade.MaxPoints()) + "\n";
  if (!grade.problem.empty()) text += "The program could not be graded: " + grade.problem + "\n";
  if (!grade.messages.empty()) {
    // Messages beside an empty problem did not stop the grading, so they are headed as warnings;
    // otherwise they may explain the problem.
    text += grade.problem.empty() ? "The assembler's warnings:\n" : "The assembler's messages:\n";
    for (const std::string& message : grade.messages) text += "    " + message + "\n";
  }
  // A file name in another encoding shows as U+FFFD, as in every report.
  return marked_utf8(text);
}

std::string gradescope_results(const Suite& suite, const ProgramGrade& grade) {
  JsonWriter json;
  json.BeginObject();
  json.Key("score");
  json.Number(grade.Points());
  json.Key("output");
  json.String(program_text_for_student(grade));
  json.Key("tests");
  json.BeginArray();
  // Stops at the end of the shorter list, so neither is read out of range if their lengths differ.
  for (size_t i = 0; i < grade.cases.size() && i < suite.cases.size(); ++i) {
    const SuiteCase& one = suite.cases[i];
    const CaseOutcome& outcome = grade.cases[i];
    const CaseForStudent view = case_for_student(suite, one, outcome, grade);
    json.BeginObject();
    json.Key("name");
    json.String(one.name);
    json.Key("score");
    json.Number(outcome.points);
    json.Key("max_score");
    json.Number(outcome.max_points);
    json.Key("status");
    json.String(outcome.passed ? "passed" : "failed");
    json.Key("output");
    json.String(case_text_for_student(one, view));
    // Every case is listed for the student; a hidden case's output already leaves its values out.
    json.Key("visibility");
    json.String("visible");
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  return json.Text();
}

std::string prairielearn_results(const Suite& suite, const ProgramGrade& grade) {
  const double max_points = grade.MaxPoints();
  // The score is a fraction of the maximum, so 3 points of 4 give 0.75. With a maximum of 0 there
  // is nothing to divide by, and the score is 1 if all passed and 0 if not.
  const double score = max_points > 0 ? grade.Points() / max_points : grade.AllPassed() ? 1 : 0;
  JsonWriter json;
  json.BeginObject();
  json.Key("gradable");
  // A program with a problem is reported as not gradable, and the message below then gives the
  // reason in place of the points.
  json.Bool(grade.problem.empty());
  json.Key("score");
  json.Number(score);
  json.Key("message");
  json.String(grade.problem.empty() ? points_of(grade.Points(), max_points)
                                    : "The program could not be graded: " + grade.problem);
  json.Key("output");
  json.String(program_text_for_student(grade));
  json.Key("tests");
  json.BeginArray();
  for (size_t i = 0; i < grade.cases.size() && i < suite.cases.size(); ++i) {
    const SuiteCase& one = suite.cases[i];
    const CaseOutcome& outcome = grade.cases[i];
    const CaseForStudent view = case_for_student(suite, one, outcome, grade);
    json.BeginObject();
    json.Key("name");
    json.String(one.name);
    json.Key("description");
    json.String(one.description);
    json.Key("points");
    json.Number(outcome.points);
    json.Key("max_points");
    json.Number(outcome.max_points);
    json.Key("message");
    // Joins result, check and message with ": " and skips an empty check or message, so no
    // separator is left dangling.
    json.String(view.result + (view.check.empty() ? "" : ": " + view.check) +
                (view.message.empty() ? "" : ": " + view.message));
    json.Key("output");
    json.String(case_text_for_student(one, view));
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  return json.Text();
}

// Appends the case texts directly after the summary with nothing between them, so line breaks must
// come from the texts themselves.
std::string case_run_text(const Suite& suite, const ProgramGrade& grade) {
  std::string text = program_text_for_student(grade);
  for (size_t i = 0; i < grade.cases.size() && i < suite.cases.size(); ++i) {
    text += case_text_for_student(suite.cases[i],
                                  case_for_student(suite, suite.cases[i], grade.cases[i], grade));
  }
  return text;
}
