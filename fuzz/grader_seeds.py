#!/usr/bin/env python3
"""Writes the grader fuzz target's seed inputs into fuzz/corpus/grader/: a suite's text, a zero
byte, a program's text, a zero byte and a line a grading worker sends back."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "examples", "grading")


def example(name):
    with open(os.path.join(EXAMPLES, name), "rb") as f:
        return f.read()


def field(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def worker_line(path, problem, cases):
    """A grade as a worker writes it: the program's fields, then fourteen for each case."""
    fields = ["grade", path, problem, "", str(len(cases))]
    for name, points, passed in cases:
        fields += [name, str(points), "1", "1" if passed else "0", "0",
                   "" if passed else "register C: expected 6, got 4", "end instruction", "42",
                   "0.001", "" if passed else "register C", "" if passed else "6",
                   "" if passed else "4", "", "end"]
    return ("\t".join(field(f) for f in fields) + "\n").encode()


SUM = b"""; the sum of the B integers at (A), in C
:list
#I 0 0 0 0
        call :sum
        end
:sum
        load C #0
:next
        cmp B #0
        ifeq :done
        add C (A)
        add A #4
        sub B #1
        jmp :next
:done
        ret
        end
"""

HELLO = b"""; Hallo on the screen
:text
.Hallo
        load A #:text
        load B #0
:copy
        bload C (A)
        cmp C #0
        ifeq :out
        bstore C (B)
        add A #1
        add B #1
        jmp :copy
:out
        fload FA #2.5
        end
"""

SUM_SUITE = {
    "title": "Summe",
    "max_steps": 500,
    "cases": [
        {"name": "drei Zahlen", "points": 2.5,
         "setup": {"memory": [{"at": ":list", "integers": [1, 2, 3]}],
                   "registers": {"A": ":list", "B": 3, "D": 7}, "start": ":sum"},
         "expect": {"registers": {"C": 6, "D": "unchanged"}, "sp": "unchanged",
                    "ended": "return"}},
        {"name": "zufällig", "hidden": True, "description": "random bytes, none added",
         "setup": {"random_fill": [{"at": ":list", "length": 16, "seed": 7}],
                   "registers": {"A": ":list", "B": 0}, "start": ":sum"},
         "expect": {"registers": {"C": 0}, "memory": [{"at": ":list+16", "bytes": [0]}]}},
        {"name": "=formula, \"quoted\"\nline", "points": 0.125,
         "setup": {"registers": {"A": 0, "B": 2000000}, "start": ":sum"},
         "expect": {"ended": "machine_error", "error_code": 1}},
        {"name": "endless", "max_steps": 50,
         "setup": {"registers": {"A": ":list", "B": -1}, "start": ":sum"},
         "expect": {"ended": "step_limit"}},
    ],
}

HELLO_SUITE = {
    "cases": [
        {"name": "screen", "expect": {"screen_rows": {"0": "Hallo"}, "ended": "end",
                                      "float_registers": {"FA": {"value": 2.5,
                                                                 "tolerance": 0.01}}}},
        {"name": "whole screen", "expect": {"screen": ["Hallo"]}},
        {"name": "text", "setup": {"memory": [{"at": ":text", "string": "Hi"}],
                                   "float_registers": {"FB": 1.5}},
         "expect": {"memory": [{"at": ":text", "string": "Hi"},
                               {"at": 0, "floats": [0.0]}, {"at": 100, "ascending": 2}],
                    "float_registers": {"FB": "unchanged"}}},
    ],
}


def write(name, suite, program, line=b""):
    with open(os.path.join(HERE, "corpus", "grader", name), "wb") as f:
        f.write(suite + b"\0" + program + b"\0" + line)


def main():
    os.makedirs(os.path.join(HERE, "corpus", "grader"), exist_ok=True)
    max_suite = example("max_suite.json")
    write("max_right", max_suite, example("right.zib"),
          worker_line("right.zib", "", [("one number", 1, True), ("only negative numbers", 2,
                                                                  False)]))
    write("max_wrong", max_suite, example("wrong.zib"))
    write("max_broken", max_suite, example("broken.zib"),
          worker_line("broken.zib", "does not assemble: Error: Illegal instruction", []))
    sum_suite = json.dumps(SUM_SUITE, ensure_ascii=False, indent=1).encode()
    write("sum", sum_suite, SUM, worker_line("tab\there\\", "", [("a\nb", 0.125, False)]))
    write("hello", json.dumps(HELLO_SUITE, indent=1).encode(), HELLO)
    write("bad_suite", b'{"cases": [{"name": "x",\n  "expect": {"regs": {}}}]}', SUM,
          b"grade\tp\t\t\t9223372036854775808\n")


if __name__ == "__main__":
    main()
