// Headless runs: how a run ends, what the report shows, and the instruction trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RunnerTestSupport.h"
#include "runner/HeadlessRunner.h"
#include "runner/InstructionText.h"
#include "runner/InstructionTracer.h"
#include "runner/RunReport.h"

namespace {

// --- How a run ends ---

struct EndCase {
  std::string name;
  std::string source;
  RunEnd end;
  // Counts exit and a step that fails while executing, such as a div by zero, but neither the end
  // instruction nor a step refused before it executes, such as one at a pc outside the program.
  long long instructions;
  // 0 unless a machine error ended the run. The rows use 1 for an address or the stack leaving its
  // range, 2 for an illegal instruction or register number, 3 for division by zero and 4 for SP as
  // a destination.
  int error_code;
  // The address the error is reported at. pc has often moved on by then: in division_by_zero the
  // div stands at 10007 and final_pc is 10014, seven bytes further.
  int error_pc;
  std::string check;  // the check that failed, in words
  int final_pc;
};

// The programs span several lines, so a failure shows the row's name only.
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class RunEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(RunEndTest, TellsHowTheRunEnded) {
  const EndCase& c = GetParam();
  HeadlessRunner runner;
  // Assembling has to come first, and ASSERT ends the test if it fails, since the results of a run
  // would then mean nothing.
  ASSERT_TRUE(runner.Assemble(c.source));
  // The limit lies well above the longest row, stack_overflow with 3999 instructions, so no row
  // ends by the step limit.
  const RunResult result = runner.Run(100000);
  EXPECT_EQ(result.end, c.end);
  EXPECT_EQ(result.instructions, c.instructions);
  EXPECT_EQ(result.error_code, c.error_code);
  // Rows that end in another way hold 0 and an empty text as fillers for these two fields.
  if (c.end == RunEnd::kMachineError) {
    EXPECT_EQ(result.error_pc, c.error_pc);
    EXPECT_EQ(result.error_check, c.check);
  }
  EXPECT_EQ(runner.cpu().pc, c.final_pc);
}

// Addresses follow from the start at 10000 and the instruction sizes: 7 bytes for load, store, add
// and div, 6 for push, pop and jmp. #( moves the next address on by its number, so #( 1038573 puts
// end at 10000 + 1038573 = 1048573, the last allowed pc; one byte more fails before a step is
// counted. In stack_overflow each push adds 4 to sp, from 2000 up to 10000; 2000 pushes with the
// 1999 jumps between them make 3999 instructions. In illegal_instruction the store at 10007 clears
// the bytes at 10014.
INSTANTIATE_TEST_SUITE_P(
    Programs, RunEndTest,
    ::testing::Values(
        EndCase{"end_alone", "end\n", RunEnd::kEndInstruction, 0, 0, 0, "", 10000},
        // The end instruction fits in the last two bytes, but pc may not go past 1048573.
        EndCase{"start_past_last_pc", "#( 1038574\nend\n", RunEnd::kMachineError, 0, 1, 1048574,
                "Program counter outside memory: address 1048574", 1048574},
        EndCase{"start_at_last_pc", "#( 1038573\nend\n", RunEnd::kEndInstruction, 0, 0, 0, "",
                1048573},
        EndCase{"two_then_end", "load A #1\nadd A #2\nend\n", RunEnd::kEndInstruction, 2, 0, 0, "",
                10014},
        // exit stops the machine like Stop and puts pc back at the start.
        EndCase{"exit", "load A #5\nexit\nend\n", RunEnd::kExitInstruction, 2, 0, 0, "", 10000},
        EndCase{"division_by_zero", "load A #1\ndiv A #0\nend\n", RunEnd::kMachineError, 2, 3,
                10007, "Division by zero", 10014},
        EndCase{"mod_by_zero", "mod A #0\nend\n", RunEnd::kMachineError, 1, 3, 10000,
                "Division by zero", 10007},
        // The store overwrites the next instruction with zeros: operation word 0.
        EndCase{"illegal_instruction", "load A #0\nstore A :x\n:x\nload B #1\nend\n",
                RunEnd::kMachineError, 2, 2, 10014, "Illegal instruction number 0", 10014},
        // bstore puts 9 into the register byte of the instruction at :t, which then names no
        // register; the step refuses it and counts for nothing.
        EndCase{"register_byte_outside_a_to_h",
                "load B #:t\nadd B #2\nload A #9\nbstore A (B)\n:t\nload C #1\nend\n",
                RunEnd::kMachineError, 4, 2, 10028, "Illegal register number 9", 10028},
        EndCase{"outside_the_program", "jmp 20000\nend\n", RunEnd::kMachineError, 1, 1, 20000,
                "Program counter outside the program (10000..10006)", 20000},
        EndCase{"jump_before_memory", "jmp #-6\nend\n", RunEnd::kMachineError, 1, 1, 10000,
                "Program counter outside memory: address -6", -6},
        EndCase{"memory_out_of_range", "load A 1048572\nend\n", RunEnd::kMachineError, 1, 1, 10000,
                "Memory read outside memory: address 1048572", 10007},
        // 2000 pushes fill the stack; the last one leaves sp at 10000.
        EndCase{"stack_overflow", ":loop\npush #1\njmp :loop\nend\n", RunEnd::kMachineError, 3999,
                1, 10000, "Stack overflow: sp would pass 9999", 10006},
        EndCase{"stack_underflow", "pop A\nend\n", RunEnd::kMachineError, 1, 1, 10000,
                "Stack underflow: sp would go below 2000", 10006},
        EndCase{"stack_pointer_as_destination", "store A SP\nend\n", RunEnd::kMachineError, 1, 4,
                10000, "SP used as a destination", 10007}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST(StepLimit, TheEndInstructionIsNoWorkOfItsOwn) {
  HeadlessRunner runner;
  ASSERT_TRUE(runner.Assemble("load A #1\nload B #2\nload C #3\nend\n"));
  // Three loads use up the limit of 3 exactly; the run still ends by the end instruction, because
  // that one needs no step left over.
  RunResult result = runner.Run(3);
  EXPECT_EQ(result.end, RunEnd::kEndInstruction);
  EXPECT_EQ(result.instructions, 3);

  // The same runner runs its program again, now with one step too few.
  result = runner.Run(2);
  EXPECT_EQ(result.end, RunEnd::kStepLimit);
  EXPECT_EQ(result.instructions, 2);
  EXPECT_EQ(runner.cpu().pc, 10014);  // stopped before the third load
  // C was 3 after the first run, so 0 shows both that the third load did not run and that the
  // second run began with cleared registers.
  EXPECT_EQ(runner.cpu().int_registers[2], 0);
}

TEST(StepLimit, EveryRunStartsAfresh) {
  HeadlessRunner runner;
  ASSERT_TRUE(runner.Assemble("add A #1\nbstore A 0\nend\n"));
  // Leaves A at 1; if registers lasted into the next run, the add there would make it 2.
  runner.Run(10);
  const RunResult result = runner.Run(10);
  EXPECT_EQ(result.end, RunEnd::kEndInstruction);
  EXPECT_EQ(runner.cpu().int_registers[0], 1);  // registers are cleared by each start
}

// --- The report ---

TEST(Screen, ShowsVideoMemoryAsTwentyFiveTrimmedLines) {
  HeadlessRunner runner;
  // 'A', a bell, byte 200, a blank, then 'Z' at column 10 of row 0; '!' in the last cell.
  ASSERT_TRUE(
      runner.Assemble("load A #65\nbstore A 0\nload A #7\nbstore A 1\nload A #200\nbstore A 2\n"
                      "load A #32\nbstore A 3\nload A #90\nbstore A 10\nload A #32\nbstore A 11\n"
                      "load A #33\nbstore A 1999\nend\n"));
  runner.Run(100);
  const std::vector<std::string> lines = screen_lines(runner.cpu());
  ASSERT_EQ(lines.size(), 25u);
  // Codes without a printable character, here 7 and 200, show as dots, and cells still holding
  // zero show as blanks. The blank written at column 11 is trimmed from the end of the row.
  EXPECT_EQ(lines[0], "A..       Z");
  for (int row = 1; row < 24; ++row) EXPECT_EQ(lines[row], "") << row;
  // Cell 1999 is row 24, column 79 (24 * 80 + 79). The 79 blanks before it must stay, as only the
  // right end of a row is trimmed.
  EXPECT_EQ(lines[24], std::string(79, ' ') + "!");
}

TEST(TextReport, ShowsScreenRegistersAndHowTheRunEnded) {
  // Video memory starts at address 0 with 80 cells a row, so bstore A 80 lands in the first column
  // of the second row.
  const std::string path = write_temp_file(
      "report.zib",
      "load A #72\nbstore A 80\nload B #-3\nfload C #2.5\ncmp B #0\nload H SP\nend\n");
  const RunnerOutput result = run_runner({path});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // An empty row, then H, then 23 empty rows: 25 lines in all. Below them, pc is 10042 because six
  // instructions of seven bytes each stand before end, and compare is LT because B holds -3.
  std::string expected = "\nH\n" + std::string(23, '\n');
  expected += std::string(80, '-') +
              "\n"
              "A=72 B=-3 C=0 D=0 E=0 F=0 G=0 H=2000\n"
              "FA=0 FB=0 FC=2.5 FD=0 FE=0 FF=0 FG=0 FH=0\n"
              "pc=10042 sp=2000 compare=LT\n"
              "instructions: 6\n"
              "ended: end instruction\n";
  EXPECT_EQ(result.out, expected);
}

TEST(JsonReport, HoldsTheSameAsOneObject) {
  const std::string path =
      write_temp_file("report.zib", "load A #72\nbstore A 1\nfload B #0.1\ndiv A #0\nend\n");
  const RunnerOutput result = run_runner({"--json", "--max-steps", "50", path});
  EXPECT_EQ(result.status, 1);
  // The description and the error give the address of the failing div, 10021, while pc is already
  // 10028. The div counts as a step, so instructions is 4. No cmp runs, so compare shows its
  // starting value, EQ.
  std::string expected =
      "{\n"
      "  \"ended\": \"machine_error\",\n"
      "  \"exit_status\": 1,\n"
      "  \"description\": \"machine error 3 at pc 10021: Division by zero\",\n"
      "  \"instructions\": 4,\n"
      "  \"max_steps\": 50,\n"
      "  \"error\": {\"code\": 3, \"check\": \"Division by zero\", \"pc\": 10021},\n"
      "  \"warnings\": [],\n"
      "  \"registers\": {\"A\": 72, \"B\": 0, \"C\": 0, \"D\": 0, \"E\": 0, \"F\": 0, \"G\": 0, "
      "\"H\": 0},\n"
      "  \"float_registers\": {\"FA\": 0.0, \"FB\": 0.1, \"FC\": 0.0, \"FD\": 0.0, \"FE\": 0.0, "
      "\"FF\": 0.0, \"FG\": 0.0, \"FH\": 0.0},\n"
      "  \"pc\": 10028,\n"
      "  \"sp\": 2000,\n"
      "  \"compare\": \"EQ\",\n"
      "  \"screen\": [\n"
      "    \" H\",\n";
  // Rows 1 to 23; the last row is added separately because JSON allows no comma after it.
  for (int row = 1; row < 24; ++row) expected += "    \"\",\n";
  // float_register_bits shows the exact IEEE 754 single pattern, 0x3dcccccd for the float nearest
  // to 0.1, which the short decimal text above cannot show. A row of screen_bytes is 80 cells of
  // two hex digits, 160 characters: in row 0 cell 0 is 00 and cell 1 is 48, the 72 that was
  // stored, which leaves 78 cells or 156 zeros.
  expected +=
      "    \"\"\n  ],\n"
      "  \"messages\": [],\n"
      "  \"float_register_bits\": {\"FA\": \"0x00000000\", \"FB\": \"0x3dcccccd\", "
      "\"FC\": \"0x00000000\", \"FD\": \"0x00000000\", \"FE\": \"0x00000000\", "
      "\"FF\": \"0x00000000\", \"FG\": \"0x00000000\", \"FH\": \"0x00000000\"},\n"
      "  \"screen_bytes\": [\n"
      "    \"0048" +
      std::string(156, '0') + "\",\n";
  for (int row = 1; row < 24; ++row) expected += "    \"" + std::string(160, '0') + "\",\n";
  expected += "    \"" + std::string(160, '0') + "\"\n  ]\n}\n";
  EXPECT_EQ(result.out, expected);
}

// --- The trace ---

std::string trace_of(const std::string& source, long long max_steps = 1000) {
  HeadlessRunner runner;
  // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
  // function that returns a string.
  EXPECT_TRUE(runner.Assemble(source));
  char* buffer = nullptr;
  size_t size = 0;
  // The stream writes to memory that open_memstream allocates; buffer and size can be relied on
  // only after a flush or close.
  std::FILE* out = open_memstream(&buffer, &size);
  InstructionTracer tracer(out);
  runner.Run(max_steps, &tracer);
  // Has to come before the string is built, since closing brings buffer and size up to date. The
  // memory outlives the stream and belongs to the caller, hence the free below.
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

// One program and the exact trace expected of it, column padding included.
struct TraceCase {
  std::string name;
  std::string source;
  std::string trace;
};

void PrintTo(const TraceCase& c, std::ostream* os) {
  *os << c.name;
}

class TraceTest : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TraceTest, ShowsEachInstructionAndWhatItWrote) {
  // trace_of's default limit of 1000 steps is more than any row needs, so each trace runs to the
  // program's own end or error.
  EXPECT_EQ(trace_of(GetParam().source), GetParam().trace);
}

// Each line gives the address, the instruction padded to 26 characters and what it changed; a jump
// not taken shows nothing, as the first ifeq does. In memory_and_labels #I 0 takes four bytes, so
// the code starts at 10004; bstore keeps the low byte of 10000, which is 10000 - 39 * 256 = 16;
// and the memory at :p, behind the end, holds 0, so fstore writes to address 0. In
// call_stack_and_return the call pushes 10026, the address after itself. stack saves 16 registers
// of four bytes, 2000 to 2063. fcvt turns 3.5 into 3.
INSTANTIATE_TEST_SUITE_P(
    Programs, TraceTest,
    ::testing::Values(
        TraceCase{"registers_and_end", "load A #5\nadd A A\nend\n",
                  "   10000  load A #5                 A=5\n"
                  "   10007  add A A                   A=10\n"
                  "   10014  end\n"},
        // A register loaded with the value it already holds is still shown as written.
        TraceCase{"unchanged_register", "load B #0\nend\n",
                  "   10000  load B #0                 B=0\n"
                  "   10007  end\n"},
        TraceCase{"memory_and_labels",
                  ":x\n#I 0\nload A #:x\nstore A :x\nbstore A (A)\nfload B #1.5\nfstore B (:p)\n"
                  "end\n:p\n",
                  "   10004  load A #:x                A=10000\n"
                  "   10011  store A :x                [10000]=10000\n"
                  "   10018  bstore A (A)              [10000]=16\n"
                  "   10025  fload B #1.5              FB=1.5\n"
                  "   10032  fstore B (:p)             [0]=1.5\n"
                  "   10039  end\n"},
        TraceCase{"video_byte", "load A #72\nbstore A 5\nend\n",
                  "   10000  load A #72                A=72\n"
                  "   10007  bstore A 5                [5]=72 'H'\n"
                  "   10014  end\n"},
        TraceCase{"jumps_and_compare",
                  "load A #1\n:loop\ncmp A #2\nifeq :out\nadd A #1\njmp :loop\n:out\nend\n",
                  "   10000  load A #1                 A=1\n"
                  "   10007  cmp A #2                  compare=LT\n"
                  "   10014  ifeq :out\n"
                  "   10020  add A #1                  A=2\n"
                  "   10027  jmp :loop                 pc=10007\n"
                  "   10007  cmp A #2                  compare=EQ\n"
                  "   10014  ifeq :out                 pc=10033\n"
                  "   10033  end\n"},
        // Subroutines stand before the end: a run executes nothing behind the last end.
        TraceCase{"call_stack_and_return",
                  "jmp :main\n:sub\npush #7\npop C\nret\n:main\ncall :sub\nend\n",
                  "   10000  jmp :main                 pc=10020\n"
                  "   10020  call :sub                 [2000]=10026 sp=2004 pc=10006\n"
                  "   10006  push #7                   [2004]=7 sp=2008\n"
                  "   10012  pop C                     C=7 sp=2004\n"
                  "   10018  ret                       sp=2000 pc=10026\n"
                  "   10026  end\n"},
        TraceCase{"stack_and_rest", "load A #3\nstack\nload A #9\nrest\nend\n",
                  "   10000  load A #3                 A=3\n"
                  "   10007  stack                     [2000..2063]=A..H,FA..FH sp=2064\n"
                  "   10009  load A #9                 A=9\n"
                  "   10016  rest                      A=3 B=0 C=0 D=0 E=0 F=0 G=0 H=0 FA=0 "
                  "FB=0 FC=0 FD=0 FE=0 FF=0 FG=0 FH=0 sp=2000\n"
                  "   10018  end\n"},
        TraceCase{"conversions", "load A #7\ncvt B A\nfdiv B #2.0\nfcvt C B\nend\n",
                  "   10000  load A #7                 A=7\n"
                  "   10007  cvt B A                   FB=7\n"
                  "   10014  fdiv B #2.0               FB=3.5\n"
                  "   10021  fcvt C B                  C=3\n"
                  "   10028  end\n"},
        TraceCase{"exit", "load A #1\nexit\nend\n",
                  "   10000  load A #1                 A=1\n"
                  "   10007  exit                      pc=10000\n"},
        TraceCase{"error", "load A #4\ndiv A #0\nend\n",
                  "   10000  load A #4                 A=4\n"
                  "   10007  div A #0                  error: Division by zero\n"},
        TraceCase{"outside_the_program", "jmp 30000\nend\n",
                  "   10000  jmp 30000                 pc=30000\n"
                  "   30000  (outside the program)     error: Program counter outside the "
                  "program (10000..10006)\n"}),
    [](const ::testing::TestParamInfo<TraceCase>& info) { return info.param.name; });

TEST(Trace, OnTheCommandLineItComesBeforeTheReport) {
  const std::string path = write_temp_file("traced.zib", "load A #1\nend\n");
  const RunnerOutput text = run_runner({"--trace", path});
  // rfind with position 0 can match only at the start, so the trace has to be the first thing on
  // standard output.
  EXPECT_EQ(text.out.rfind("   10000  load A #1                 A=1\n   10007  end\n\n", 0), 0u)
      << text.out;
  // With --json the trace goes to standard error, so standard output stays one JSON object.
  const RunnerOutput json = run_runner({"--trace", "--json", path});
  EXPECT_EQ(json.err, "   10000  load A #1                 A=1\n   10007  end\n");
  EXPECT_EQ(json.out.rfind("{\n", 0), 0u);
}

// --- Instructions as the source writes them ---

class InstructionTextTest : public ::testing::TestWithParam<std::string> {};

// Each line assembles and reads back as itself.
TEST_P(InstructionTextTest, ReadsBackAsWritten) {
  HeadlessRunner runner;
  // #I 0 fills 10000 to 10003 under the label :data, so the line being tested stands at 10004,
  // under :start. Rows that name a label rely on these two.
  ASSERT_TRUE(runner.Assemble(":data\n#I 0\n:start\n" + GetParam() + "\nend\n"));
  // Nothing is run here: the instruction is decoded from the memory that Assemble filled.
  const DecodedInstruction instruction = decode_instruction(runner.cpu(), 10004);
  EXPECT_EQ(instruction_text(instruction, runner.assembler()), GetParam());
}

// The written form must survive: jmp 10004 comes back as a number although :start has that same
// address, while ifeq :start comes back with its label. The tests are numbered instead of named,
// since blanks and # are not allowed in test names.
INSTANTIATE_TEST_SUITE_P(Forms, InstructionTextTest,
                         ::testing::Values("load A #5", "load H #-2147483648", "bload B (100)",
                                           "fload C #0.1", "fload D #-1.5e-20", "store E F",
                                           "bstore G 2000", "fstore H :data", "load A (C)",
                                           "fload B (:data)", "add C #:data", "push SP",
                                           "bpush #65", "fpush #3.0", "pop D", "bpop (B)",
                                           "fpop (:data)", "ifeq :start", "jmp 10004", "call :data",
                                           "cvt A B", "fcvt C D", "shiftl E #3", "stack", "rest",
                                           "ret", "exit"));

TEST(InstructionText, AnOperationWordThatIsNoInstructionIsNamedAsSuch) {
  HeadlessRunner runner;
  // #I 430 puts a plain number at 10000, where the first instruction would stand, so decoding
  // takes 430 as the operation word.
  ASSERT_TRUE(runner.Assemble("#I 430\nend\n"));
  EXPECT_EQ(instruction_text(decode_instruction(runner.cpu(), 10000), runner.assembler()),
            "(operation word 430)");
}

struct FloatCase {
  float value;
  const char* text;
};

// Whole numbers get a point and a zero, and so does the part before an exponent: 1e10 becomes
// 1.0e+10. 1234567, with seven digits, stays plain, while 16777216, with eight, takes the exponent
// form. Minus zero keeps its sign, which a comparison of the floats would miss, as -0.0f == 0.0f.
TEST(FloatText, IsTheShortestTextThatReadsBackWithAPoint) {
  const FloatCase cases[] = {{5.0f, "5.0"},
                             {0.1f, "0.1"},
                             {-2.5f, "-2.5"},
                             {98.6f, "98.6"},
                             {0.0f, "0.0"},
                             {-0.0f, "-0.0"},
                             {1e10f, "1.0e+10"},
                             {3e-7f, "3.0e-07"},
                             {16777216.0f, "1.6777216e+07"},
                             {1234567.0f, "1234567.0"}};
  for (const FloatCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(float_text(c.value), c.text);
  }
}

}  // namespace
