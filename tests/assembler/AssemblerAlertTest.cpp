// The assembler's messages reach the user in the toolkit's modal alert box, one after another.
#include <FL/Fl_Pack.H>
#include <FL/Fl_Text_Buffer.H>

#include <sstream>
#include <string>

#include "GuiTestSupport.h"
#include "MainWindowParts.h"
#include "assembler/Assembler.h"
#include "machine/CPU.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/AssembleCommand.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/SourceView.h"

namespace {

// The dialog's text is recorded label by label, one per line; the message is one of them.
bool shows_line(const std::string& dialog_text, const std::string& message) {
  std::istringstream in(dialog_text);
  for (std::string line; std::getline(in, line);)
    if (line == message) return true;
  return false;
}

// The text is assembled as the "Assemble" button does it, from the editor's buffer.
class AssemblerAlert : public SimulatorTest {
 protected:
  int Assemble(const char* text) {
    window->editor_window()->buffer()->text(text);
    assemble_it(window->editor_window());
    return window->assembled_program()->error;
  }
};

TEST_F(AssemblerAlert, EachMessageIsAModalAlertWithItsExactText) {
  ModalAnswerer answerer({"Close", "Close"});
  // The lower-case register stops the assembly before "end" is reached, which brings the second
  // message.
  EXPECT_EQ(Assemble("load a #1\nend"), 1);
  // Must stop the test on failure, as the lines below index into the messages.
  ASSERT_EQ(answerer.messages.size(), 2u);
  EXPECT_TRUE(shows_line(answerer.messages[0], "Error: Illegal register number"))
      << answerer.messages[0];
  EXPECT_TRUE(shows_line(answerer.messages[1], "Error: No end instruction found."))
      << answerer.messages[1];
}

TEST_F(AssemblerAlert, FormattedMessageShowsLineAndStatement) {
  ModalAnswerer answerer;
  EXPECT_EQ(Assemble("end\n\nfoo 100%s"), 1);
  ASSERT_EQ(answerer.messages.size(), 1u);
  EXPECT_TRUE(
      shows_line(answerer.messages[0], "Error: Illegal instruction error on line 3: foo 100%s."))
      << answerer.messages[0];
}

TEST_F(AssemblerAlert, CleanProgramShowsNoAlert) {
  ModalAnswerer answerer;
  EXPECT_EQ(Assemble(":msg\n.Hi\nload A #:msg\nend\n"), 0);
  // Gives an alert that is still waiting the chance to appear before the check.
  pump_events();
  EXPECT_TRUE(answerer.messages.empty());
  // "Hi" and its closing zero fill 10000 to 10002.
  EXPECT_EQ(window->machine()->program_start, 10003);
}

TEST_F(AssemblerAlert, ListingIsRebuiltOnlyWhenTheAssemblyReachedEnd) {
  ModalAnswerer answerer;
  ASSERT_EQ(Assemble(":a\nload A #1\nend"), 0);
  EXPECT_EQ(parts(window).source_view->lines->children(), 3) << "label, instruction, end";
  // The bad line comes before "end", so this text would give a different listing if it were shown.
  EXPECT_EQ(Assemble("load A #1\nbad\nend"), 1);
  EXPECT_EQ(parts(window).source_view->lines->children(), 3) << "the listing before stays";
  EXPECT_EQ(Assemble("end\nbad"), 1);
  EXPECT_EQ(parts(window).source_view->lines->children(), 1) << "an error behind end: rebuilt";
  // The second assembly gives two messages, the bad line and the missing end; the third gives one.
  EXPECT_EQ(answerer.messages.size(), 3u);
}

}  // namespace
