#pragma once

#include <string>
#include <vector>

// Joins the JSON reports of a class graded in parts (each part's `zibgrade --json`) into the one
// report the whole class would have given: the programs of every part in the order of the
// files, under the suite, title and points the parts share.
struct MergedReport {
  std::string json;
  bool all_passed = true;  // every program of every part passed every case
};

// On failure returns false with one message that names the file: it cannot be read, is not a
// grader's JSON report, was made from another suite than the first, or grades a program that
// another part graded too.
bool merge_json_reports(const std::vector<std::string>& paths, MergedReport* merged,
                        std::string* error);
