// Small programs assembled and run on the machine, with no window, to their end instruction.
#include <cstring>
#include <string>
#include <vector>

#include "AssemblerFixture.h"

namespace {

class AssembleAndRun : public AssemblerTest {
 protected:
  // Assembles the text and steps the machine until "end"; false if either goes wrong.
  bool Run(const std::string& text) {
    // Assemble returns 0 on success; a program with errors is not run at all.
    if (Assemble(text) != 0) return false;
    cpu->Initialize();
    // The limit turns a program that never ends into a failed test instead of a hanging one.
    for (int steps = 0; steps < 100000; ++steps) {
      if (cpu->Step() == 1) return true;
      if (cpu->halted) return false;
    }
    return false;
  }
  float Float(int address) const {
    float value;
    // Copied byte by byte, since a float in the machine's memory may lie at an address that is not
    // aligned.
    std::memcpy(&value, cpu->memory + address, sizeof value);
    return value;
  }
  std::string Video(int from, int count) const {
    // The explicit count keeps zero bytes in the string, so tests can check what follows the text.
    return std::string(reinterpret_cast<const char*>(cpu->memory) + from, count);
  }
};

TEST_F(AssembleAndRun, GreetingOnTheScreen) {
  ASSERT_TRUE(
      Run("; the greeting, character by character, to the top left of the screen\n"
          ":greeting\n"
          ".Hello, Zib!\n"
          ":column\n"
          "#I 0\n"
          "load A #:greeting\n"
          "load B #0\n"
          ":loop\n"
          "bload C (A)\n"
          "cmp C #0\n"
          "ifeq :done\n"
          "bstore C (B)\n"
          "add A #1\n"
          "add B #1\n"
          "jmp :loop\n"
          ":done\n"
          "store B :column\n"
          "end\n"));
  EXPECT_TRUE(messages.empty());
  // The twelfth byte is still 0: the loop leaves at the text's closing zero before storing it.
  EXPECT_EQ(Video(0, 12), std::string("Hello, Zib!") + '\0');
  // The greeting takes 11 characters and a zero, 10000 to 10011, so the number behind it is at
  // 10012.
  EXPECT_EQ(Int(10012), 11);
  EXPECT_EQ(cpu->int_registers[1], 11);
  EXPECT_EQ(cpu->pc, cpu->program_end);
}

TEST_F(AssembleAndRun, FirstRowOfStars) {
  ASSERT_TRUE(
      Run("load B #42\nload A #0\n:fill\nbstore B (A)\nadd A #1\ncmp A #80\niflt :fill\nend"));
  // One byte more than the row is read, to show that the loop stopped at 80.
  EXPECT_EQ(Video(0, 81), std::string(80, '*') + '\0');
  EXPECT_EQ(cpu->int_registers[0], 80);
}

TEST_F(AssembleAndRun, SumOfOneToTen) {
  ASSERT_TRUE(
      Run(":sum\n#I 0\n:limit\n#I 10\n"
          "\tload A #0\n\tload B #1\n"
          ":next\n\tadd A B\n\tadd B #1\n\tcmp B :limit\n\tifgt :finished\n\tjmp :next\n"
          ":finished\n\tstore A :sum\n\tend\n"));
  // B is compared after it is raised, so 10 is still added and the loop leaves with B at 11.
  EXPECT_EQ(Int(10000), 55);
  EXPECT_EQ(cpu->int_registers[0], 55);
  EXPECT_EQ(cpu->int_registers[1], 11);
}

TEST_F(AssembleAndRun, FloatsAndConversions) {
  ASSERT_TRUE(
      Run(":radius\n#F 2.5\n:pi\n#F 3\n:area\n#F 0\n"
          "fload A :radius\nfmult A :radius\nfmult A :pi\nfstore A :area\n"
          "fcvt B A\ncvt C #7\nfdiv C #2.0\nfload D #-2.7\nfcvt E D\nend"));
  // 2.5 * 2.5 * 3 is 18.75. The result is stored at 10008, behind two floats of four bytes.
  EXPECT_EQ(cpu->float_registers[0], 18.75f);
  EXPECT_EQ(Float(10008), 18.75f);
  EXPECT_EQ(cpu->int_registers[1], 18);
  EXPECT_EQ(cpu->float_registers[2], 3.5f);
  EXPECT_EQ(cpu->float_registers[3], -2.7f);
  // Conversion to int drops the fraction toward zero: -2.7 gives -2, as 18.75 gave 18.
  EXPECT_EQ(cpu->int_registers[4], -2);
}

TEST_F(AssembleAndRun, CallThroughTheStackAndSavedRegisters) {
  // The routine pops the return address into D to reach its argument, then pushes the result and
  // the address back in the order ret needs.
  ASSERT_TRUE(
      Run("jmp :main\n"
          ":square\npop D\npop E\nmult E E\npush E\npush D\nret\n"
          ":main\nload A #6\npush A\ncall :square\npop B\n"
          "stack\nload A #-1\nload H #-8\nrest\nend\n"));
  EXPECT_EQ(cpu->int_registers[1], 36);
  EXPECT_EQ(cpu->int_registers[0], 6) << "rest brought A back";
  EXPECT_EQ(cpu->int_registers[7], 0);
  // Instructions take 7 bytes with two operands, 6 with one and 2 with none; the call is at 10052,
  // so the next one is at 10058.
  EXPECT_EQ(cpu->int_registers[3], 10058) << "the return address behind the call";
  EXPECT_EQ(cpu->sp, 2000);
}

TEST_F(AssembleAndRun, EveryWayToReachALabel) {
  ASSERT_TRUE(
      Run(":value\n#I 41\n:pointer\n#I 10000\n"
          "load A #:value\nload B (A)\nadd B #1\nstore B (:pointer)\n"
          "load C :value\nload D (10004)\npush #:pointer\npop E\nend"));
  // The pointer at 10004 holds 10000, so the store through it changes the value that the later
  // loads read as 42.
  EXPECT_EQ(cpu->int_registers[0], 10000);
  EXPECT_EQ(cpu->int_registers[1], 42);
  EXPECT_EQ(Int(10000), 42);
  EXPECT_EQ(cpu->int_registers[2], 42);
  EXPECT_EQ(cpu->int_registers[3], 42);
  EXPECT_EQ(cpu->int_registers[4], 10004);
}

TEST_F(AssembleAndRun, WorkedExampleLoadsTheLabelAddress) {
  ASSERT_TRUE(Run(":msg\n.Hi\nload A #:msg\nend"));
  EXPECT_EQ(cpu->int_registers[0], 10000);
}

TEST_F(AssembleAndRun, BitsAndBytes) {
  ASSERT_TRUE(
      Run(":byte\n#B 200\n"
          "load A #12\nor A #3\nand A #10\nxor A #255\n"
          "not B #0\nload C #3\nshiftl C #1\nload D #-7\nmod D #2\n"
          "bload E :byte\nload F SP\nend"));
  // 12 | 3 is 15, & 10 gives 10, and ^ 255 gives 245.
  EXPECT_EQ(cpu->int_registers[0], ((12 | 3) & 10) ^ 255);
  EXPECT_EQ(cpu->int_registers[1], -1);
  // The operand is shifted by the register: 1 << 3 is 8, while 3 << 1 would be 6.
  EXPECT_EQ(cpu->int_registers[2], 8);
  EXPECT_EQ(cpu->int_registers[3], -1);
  // A byte is loaded with its sign, so 200 becomes 200 - 256 = -56.
  EXPECT_EQ(cpu->int_registers[4], -56);
  EXPECT_EQ(cpu->int_registers[5], 2000);
}

}  // namespace
