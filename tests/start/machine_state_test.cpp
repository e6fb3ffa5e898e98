// The machine's memory, registers and indicators: bounds-tested accessors with their access
// records, register setters with their formats and colours, the range checks of the program
// counter and stack pointer, errors and initialisation.
#include <gtest/gtest.h>

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Repeat_Button.H>

#include <climits>
#include <cstring>
#include <memory>

#include "GuiTestSupport.h"
#include "MainWindowParts.h"
#include "machine/CPU.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"

namespace {

// A machine with no window: the accessors behave the same, only nothing is shown.
class HeadlessMachineTest : public ::testing::Test {
 protected:
  // Held by pointer so that a table-driven test can replace it with a fresh machine for each row.
  std::unique_ptr<CPU> cpu = std::make_unique<CPU>(nullptr);
};

enum class Access { kIntRead, kIntWrite, kFloatRead, kFloatWrite, kByteRead, kByteWrite };

struct BoundsCase {
  const char* name;
  Access access;
  int address;
  bool allowed;
};

// The accessors are overloaded: an address alone reads, an address with a value writes. The values
// are arbitrary and the results are dropped, since the caller looks only at the halt flag and the
// access records.
void perform(CPU& cpu, Access access, int address) {
  switch (access) {
    case Access::kIntRead:
      cpu.IMemory(address);
      break;
    case Access::kIntWrite:
      cpu.IMemory(address, 0x11223344);
      break;
    case Access::kFloatRead:
      cpu.FMemory(address);
      break;
    case Access::kFloatWrite:
      cpu.FMemory(address, 1.5f);
      break;
    case Access::kByteRead:
      cpu.BMemory(address);
      break;
    case Access::kByteWrite:
      cpu.BMemory(address, 'x');
      break;
  }
}

// Tells the bounds test which of last_read and last_write should have changed and which should
// not.
bool is_write(Access a) {
  return a == Access::kIntWrite || a == Access::kFloatWrite || a == Access::kByteWrite;
}

}  // namespace

// Words and floats are accepted up to 1048571, where they cover bytes up to 1048574; at 1048572
// they are refused. Byte writes share that bound, while byte reads go on to the last byte,
// 1048575. INT_MIN and INT_MAX check that extreme addresses are refused as well.
TEST_F(HeadlessMachineTest, AccessorsAcceptAddressesUpToTheirBoundAndRefuseTheRest) {
  const BoundsCase cases[] = {
      {"word read at 0", Access::kIntRead, 0, true},
      {"word read at 1048571", Access::kIntRead, 1048571, true},
      {"word read at 1048572", Access::kIntRead, 1048572, false},
      {"word read at -4", Access::kIntRead, -4, false},
      {"word read at INT_MIN", Access::kIntRead, INT_MIN, false},
      {"word write at 1048571", Access::kIntWrite, 1048571, true},
      {"word write at 1048572", Access::kIntWrite, 1048572, false},
      {"word write at -1", Access::kIntWrite, -1, false},
      {"float read at 1048571", Access::kFloatRead, 1048571, true},
      {"float read at 1048572", Access::kFloatRead, 1048572, false},
      {"float write at 1048572", Access::kFloatWrite, 1048572, false},
      {"float write at INT_MAX", Access::kFloatWrite, INT_MAX, false},
      {"byte read at 1048575", Access::kByteRead, 1048575, true},
      {"byte read at 1048576", Access::kByteRead, 1048576, false},
      {"byte read at -1", Access::kByteRead, -1, false},
      {"byte write at 1048571", Access::kByteWrite, 1048571, true},
      {"byte write at 1048572", Access::kByteWrite, 1048572, false},
      {"byte write at 1048575", Access::kByteWrite, 1048575, false},
  };
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A refusal leaves the machine halted and an access leaves its record, so each row needs a new
    // machine, whose records start at -1.
    cpu = std::make_unique<CPU>(nullptr);
    perform(*cpu, c.access, c.address);
    EXPECT_EQ(cpu->halted, c.allowed ? 0 : 1);
    // A refused access leaves no trace in the records: they keep the -1 they started with, and the
    // halt flag alone tells of it.
    int expected_record = c.allowed ? c.address : -1;
    EXPECT_EQ(cpu->last_access, expected_record);
    EXPECT_EQ(is_write(c.access) ? cpu->last_write : cpu->last_read, expected_record);
    // The record of the other direction must stay untouched, so a read never passes for a write or
    // the reverse.
    EXPECT_EQ(is_write(c.access) ? cpu->last_read : cpu->last_write, -1);
  }
}

TEST_F(HeadlessMachineTest, ValuesAreLittleEndianAndUnaligned) {
  // The odd address shows that words need no alignment. -2 is 0xFFFFFFFE, so its low byte FE lands
  // at 10001 and FF fills 10002 to 10004.
  cpu->IMemory(10001, -2);
  EXPECT_EQ(cpu->memory[10001], 0xFE);
  EXPECT_EQ(cpu->memory[10002], 0xFF);
  EXPECT_EQ(cpu->memory[10004], 0xFF);
  EXPECT_EQ(cpu->IMemory(10001), -2);
  // Overlaps the word at 10001 in its last two bytes, which is why that word is read back before
  // this write. 1.5 is 0x3FC00000, stored from the low end as 00 00 C0 3F.
  cpu->FMemory(10003, 1.5f);
  const unsigned char expected[] = {0x00, 0x00, 0xC0, 0x3F};
  EXPECT_EQ(std::memcmp(cpu->memory + 10003, expected, 4), 0);
  EXPECT_FLOAT_EQ(cpu->FMemory(10003), 1.5f);
  // Set directly in the array, because a byte write through the accessor is refused at this
  // address.
  cpu->memory[1048575] = 200;
  // The cast makes the comparison unsigned: 200 held in a signed char would be -56.
  EXPECT_EQ(static_cast<unsigned char>(cpu->BMemory(1048575)), 200);
}

TEST_F(HeadlessMachineTest, FailedReadYieldsZeroAndFailedWriteWritesNothing) {
  // Placed directly in the array at the first refused word address. A read that slipped through
  // would give 7 instead of 0, and a write that slipped through would replace the 7.
  cpu->memory[1048572] = 7;
  EXPECT_EQ(cpu->IMemory(1048572), 0);
  EXPECT_EQ(cpu->FMemory(1048572), 0.0f);
  cpu->BMemory(1048572, 9);
  cpu->IMemory(1048572, -1);
  EXPECT_EQ(cpu->memory[1048572], 7);
  // A word of -1 written at 1048572 would have put 0xFF here, so this also catches a partial
  // write.
  EXPECT_EQ(cpu->memory[1048575], 0);
}

// last_access follows the newest access of either kind, while last_read and last_write each keep
// their own.
TEST_F(HeadlessMachineTest, ReadKeepsTheLastWriteRecord) {
  cpu->IMemory(3000, 5);
  cpu->IMemory(4000);
  EXPECT_EQ(cpu->last_write, 3000);
  EXPECT_EQ(cpu->last_read, 4000);
  EXPECT_EQ(cpu->last_access, 4000);
}

TEST_F(HeadlessMachineTest, StartsAsConstructed) {
  EXPECT_EQ(cpu->pc, 0);
  EXPECT_EQ(cpu->sp, 2000);
  EXPECT_EQ(cpu->halted, 0);
  EXPECT_EQ(cpu->started, 0);
  EXPECT_EQ(cpu->compare, 0);
  EXPECT_EQ(cpu->program_start, 0);
  EXPECT_EQ(cpu->program_end, 0);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(cpu->int_registers[i], 0);
    EXPECT_EQ(cpu->float_registers[i], 0.0f);
  }
  // Samples both ends of video memory, the address where programs begin and the last byte of
  // memory.
  for (int a : {0, 1999, 10000, 1048575}) EXPECT_EQ(cpu->memory[a], 0);
}

// The accepted ranges are 0 to 1048573 for the program counter and 2000 to 9999 for the stack
// pointer. Each row keeps the other register in range, so that only the one named can halt the
// machine even though both checks run. 1996 is one word below the stack's lowest address.
TEST_F(HeadlessMachineTest, RangeChecksHaltEvenWithoutAWindow) {
  struct Case {
    const char* name;
    int pc, sp;
    bool error;
  } cases[] = {
      {"pc 1048573", 1048573, 2000, false},
      {"pc 1048574", 1048574, 2000, true},
      {"pc -1", -1, 2000, true},
      {"sp 2000", 0, 2000, false},
      {"sp 9999", 0, 9999, false},
      {"sp 1996", 0, 1996, true},
      {"sp 10000", 0, 10000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cpu = std::make_unique<CPU>(nullptr);
    cpu->pc = c.pc;
    cpu->sp = c.sp;
    cpu->ShowProgramCounter();
    cpu->ShowStackPointer();
    EXPECT_EQ(cpu->halted, c.error ? 1 : 0);
  }
}

// Marks are set on both sides of the border between 1999 and 2000. What lies from 2000 up has to
// survive, since the assembled program is there and initialisation comes before running it.
TEST_F(HeadlessMachineTest, InitializeClearsOnlyVideoMemoryAndResetsTheRun) {
  // A new machine has 0 here, so the 10000 found later in pc can only have come from this field.
  cpu->program_start = 10000;
  cpu->memory[0] = 'A';
  cpu->memory[1999] = 'Z';
  cpu->memory[2000] = 1;
  cpu->memory[10000] = 42;
  cpu->int_registers[3] = 9;
  cpu->float_registers[7] = 2.5f;
  cpu->sp = 3000;
  cpu->compare = 255;
  cpu->halted = 1;
  cpu->Initialize();
  EXPECT_EQ(cpu->memory[0], 0);
  EXPECT_EQ(cpu->memory[1999], 0);
  EXPECT_EQ(cpu->memory[2000], 1);
  EXPECT_EQ(cpu->memory[10000], 42);
  EXPECT_EQ(cpu->int_registers[3], 0);
  EXPECT_EQ(cpu->float_registers[7], 0.0f);
  EXPECT_EQ(cpu->pc, 10000);
  EXPECT_EQ(cpu->sp, 2000);
  EXPECT_EQ(cpu->compare, 0);
  EXPECT_EQ(cpu->halted, 0);
  // Differs from a newly constructed machine, where started is 0.
  EXPECT_EQ(cpu->started, 1);
}

// --- With the main window: what the user sees ---

class MachineDisplayTest : public SimulatorTest {
 protected:
  CPU& cpu() { return *window->machine(); }
  Fl_Output* a(int i) { return parts(window).int_register_outputs[i]; }
  Fl_Output* f(int i) { return parts(window).float_register_outputs[i]; }
  // Not the exact opposite of plain: each tests both colours, so an output with a mixed pair is
  // neither, and tests must ask for the state they mean.
  static bool highlighted(Fl_Output* o) {
    return o->color() == FL_YELLOW && o->textcolor() == FL_BLACK;
  }
  static bool plain(Fl_Output* o) { return o->color() == FL_BLACK && o->textcolor() == FL_WHITE; }
};

TEST_F(MachineDisplayTest, AccessesRecordTheAddressInTheWindow) {
  cpu().IMemory(5000, 1);
  pump_events();
  EXPECT_EQ(parts(window).access_address, 5000);
  cpu().BMemory(1048575);
  pump_events();
  EXPECT_EQ(parts(window).access_address, 1048575);
  cpu().IMemory(1048572);  // refused: the window keeps the last good access
  pump_events();
  EXPECT_EQ(parts(window).access_address, 1048575);
}

// Two integer registers are loaded in turn, so the mark has to leave register 5 when register 3
// takes it. The float register loaded first shows that each bank keeps its own mark.
TEST_F(MachineDisplayTest, LoadHighlightsOnlyTheLoadedRegisterOfItsBank) {
  cpu().LoadFloatRegister(2, 1.5f);
  pump_events();
  cpu().LoadIntegerRegister(5, 1);
  pump_events();
  cpu().LoadIntegerRegister(3, 7);
  pump_events();
  EXPECT_STREQ(a(3)->value(), "7");
  EXPECT_TRUE(highlighted(a(3)));
  for (int i = 0; i < 8; ++i) {
    if (i != 3) {
      EXPECT_TRUE(plain(a(i))) << i;
    }
  }
  EXPECT_TRUE(highlighted(f(2)));  // the other bank keeps its mark
  // There is a single write widget for both banks, and it follows the latest load.
  EXPECT_EQ(parts(window).write_widget, a(3));
  EXPECT_EQ(cpu().int_registers[3], 7);
}

// Loading marks a register as written; initialising only shows the value. Register 1 is loaded
// first so that there is a mark to lose, and register 6 must not gain one.
TEST_F(MachineDisplayTest, InitRegisterShowsTheValueAndClearsTheBanksHighlight) {
  cpu().LoadIntegerRegister(1, 4);
  pump_events();
  window->MarksCleared();  // as a new instruction begins
  cpu().InitIntegerRegister(6, -12);
  pump_events();
  EXPECT_STREQ(a(6)->value(), "-12");
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(plain(a(i))) << i;
  EXPECT_EQ(parts(window).write_widget, nullptr);
}

// Six significant digits without trailing zeros, as printf's %g gives: 12345678 becomes
// 1.23457e+07, and 0.1f shows as 0.1 although the stored value is slightly larger.
TEST_F(MachineDisplayTest, FloatRegistersUseTheShortestGeneralFormat) {
  struct Case {
    float value;
    const char* shown;
  } cases[] = {{0.1f, "0.1"}, {12345678.0f, "1.23457e+07"}, {0.0f, "0"}, {-2.5f, "-2.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    cpu().LoadFloatRegister(0, c.value);
    pump_events();
    EXPECT_STREQ(f(0)->value(), c.shown);
    EXPECT_TRUE(highlighted(f(0)));
  }
}

// 10000 is the first address above the stack's range. The user must see the value that caused the
// error, so a refused pointer still reaches its display.
TEST_F(MachineDisplayTest, StackPointerIsShownBeforeItIsChecked) {
  cpu().sp = 10000;
  cpu().ShowStackPointer();
  pump_events();
  EXPECT_STREQ(parts(window).sp_output->value(), "10000");
  EXPECT_EQ(parts(window).err_box->color(), FL_RED);
  EXPECT_EQ(cpu().halted, 1);
}

// 1048573 is the highest accepted value. It goes first, while the error light is still dark; -8
// then turns it red and is shown all the same.
TEST_F(MachineDisplayTest, ProgramCounterInRangeRaisesNothing) {
  cpu().pc = 1048573;
  cpu().ShowProgramCounter();
  pump_events();
  EXPECT_STREQ(parts(window).pc_output->value(), "1048573");
  EXPECT_EQ(parts(window).err_box->color(), FL_BLACK);
  cpu().pc = -8;
  cpu().ShowProgramCounter();
  pump_events();
  EXPECT_STREQ(parts(window).pc_output->value(), "-8");
  EXPECT_EQ(parts(window).err_box->color(), FL_RED);
}

// 255 stands for less, 0 for equal and 1 for greater. All rows use the same machine and window, so
// their order matters: the last row expects the lights that the row before it left.
TEST_F(MachineDisplayTest, CompareLightsExactlyOneBoxAndOtherValuesChangeNothing) {
  struct Case {
    unsigned char compare;
    Fl_Color lt, eq, gt;
  } cases[] = {{255, FL_GREEN, FL_BLACK, FL_BLACK},
               {0, FL_BLACK, FL_GREEN, FL_BLACK},
               {1, FL_BLACK, FL_BLACK, FL_GREEN},
               {7, FL_BLACK, FL_BLACK, FL_GREEN}};  // 7 leaves the previous lights
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.compare));
    cpu().compare = c.compare;
    cpu().ShowCompare();
    pump_events();
    EXPECT_EQ(parts(window).lt_box->color(), c.lt);
    EXPECT_EQ(parts(window).eq_box->color(), c.eq);
    EXPECT_EQ(parts(window).gt_box->color(), c.gt);
  }
}

TEST_F(MachineDisplayTest, RunningLightsTheExecIndicator) {
  cpu().Running(1);
  pump_events();
  EXPECT_EQ(parts(window).exec_box->color(), FL_GREEN);
  cpu().Running(0);
  pump_events();
  EXPECT_EQ(parts(window).exec_box->color(), FL_BLACK);
}

TEST_F(MachineDisplayTest, ErrorStopsTheMachineAndLeavesExecuteResetResumeActive) {
  // The buttons start in the states opposite to those expected, so the checks pass only if the
  // error itself switches them.
  parts(window).execute_button->deactivate();
  parts(window).stop_button->activate();
  parts(window).step_button->activate();
  cpu().Error(CPU::kDivisionByZero);
  pump_events();
  EXPECT_EQ(parts(window).err_box->color(), FL_RED);
  EXPECT_EQ(cpu().halted, 1);
  EXPECT_TRUE(parts(window).execute_button->active());
  EXPECT_TRUE(parts(window).reset_button->active());
  EXPECT_TRUE(parts(window).resume_button->active());
  EXPECT_FALSE(parts(window).stop_button->active());
  EXPECT_FALSE(parts(window).step_button->active());
  EXPECT_EQ(parts(window).exec_box->color(), FL_BLACK);
}

// Everything is disturbed before Initialize, and events are pumped only once, after it. Updates
// from the earlier calls must therefore not overwrite the reset displays, in particular the red
// error light.
TEST_F(MachineDisplayTest, InitializeResetsTheDisplaysAndTurnsTheErrorOff) {
  cpu().program_start = 10000;
  cpu().memory[0] = 'A';
  cpu().compare = 255;
  cpu().ShowCompare();
  cpu().LoadIntegerRegister(2, 9);
  cpu().LoadFloatRegister(4, 9.5f);
  cpu().Error(CPU::kAddressError);
  cpu().Initialize();
  pump_events();
  EXPECT_EQ(parts(window).err_box->color(), FL_BLACK);
  // The comparison goes back to 0, which counts as equal, so the light moves from LT to EQ instead
  // of going out.
  EXPECT_EQ(parts(window).eq_box->color(), FL_GREEN);
  EXPECT_EQ(parts(window).lt_box->color(), FL_BLACK);
  EXPECT_STREQ(parts(window).pc_output->value(), "10000");
  EXPECT_STREQ(parts(window).sp_output->value(), "2000");
  for (int i = 0; i < 8; ++i) {
    EXPECT_STREQ(a(i)->value(), "0");
    EXPECT_STREQ(f(i)->value(), "0");
    EXPECT_TRUE(plain(a(i)));
    EXPECT_TRUE(plain(f(i)));
  }
  EXPECT_EQ(cpu().memory[0], 0);
  // The memory view moves to the start of the program, the same 10000 that the program counter
  // takes from program_start.
  EXPECT_EQ(parts(window).memory_region->user_address, 10000);
  EXPECT_EQ(cpu().halted, 0);
}
