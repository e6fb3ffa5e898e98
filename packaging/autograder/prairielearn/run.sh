#!/usr/bin/env bash
# PrairieLearn's external grader entry point: run once per submission in a container of the
# image built from packaging/autograder/Dockerfile, with the student's files in /grade/student
# and the question's tests folder in /grade/tests. It grades the submission's one .zib file
# against /grade/tests/suite.json with zibgrade and writes /grade/results/results.json, the
# results file whose fields PrairieLearn documents at
# https://prairielearn.readthedocs.io/en/latest/externalGrading/ .
# GRADE_ROOT stands for /grade where the layout lies elsewhere (a trial run).
set -u
root="${GRADE_ROOT:-/grade}"
suite="$root/tests/suite.json"
results="$root/results/results.json"
mkdir -p "$root/results"
rm -f "$results"

# A results file for a submission that cannot be graded; the text holds no quote or backslash.
not_gradable() {
  printf '{\n  "gradable": false,\n  "score": 0,\n  "message": "%s",\n  "tests": []\n}\n' \
    "$1" > "$results"
  exit 0
}

cd "$root/student" || not_gradable "The submission folder is missing."
mapfile -d '' programs < <(find . -type f \( -name '*.zib' -o -name '*.ZIB' \) -print0 | sort -z)
if [ "${#programs[@]}" -eq 0 ]; then
  not_gradable "No .zib file was found in the submission: submit one Zib program."
elif [ "${#programs[@]}" -gt 1 ]; then
  not_gradable "The submission holds ${#programs[@]} .zib files: submit exactly one Zib program."
fi

# The table goes to the grading job's log, for the course staff.
zibgrade --prairielearn "$results" "$suite" "${programs[0]#./}"
status=$?
if [ ! -f "$results" ]; then
  not_gradable "The grader could not grade the submission (zibgrade exit status $status); the course staff can read why in the grading job's log."
fi
exit 0
