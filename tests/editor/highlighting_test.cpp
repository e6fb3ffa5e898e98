// The editor's colours as a student sees them: text drawn in its active colours, one colour per
// kind of token, and styles that follow every keystroke.
#include <gtest/gtest.h>
// Xlib, which the toolkit and X headers bring in, defines macros that must follow the
// test framework.
#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/fl_draw.H>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "EditorFixture.h"
#include "ui/editor/EditorWindow.h"
#include "ui/editor/SourceHighlighting.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MainWindowCallbacks.h"

namespace {

Rgb rgb_of(Fl_Color color) {
  unsigned char r, g, b;
  Fl::get_color(color, r, g, b);
  return {r, g, b};
}

class HighlightingTest : public EditorTest {
 protected:
  const SourceHighlighting& Highlighting() { return editor->highlighting(); }
  std::string Styles() {
    char* text = const_cast<Fl_Text_Buffer*>(Highlighting().styles())->text();
    std::string styles(text);
    std::free(text);
    return styles;
  }
  std::string FullRestyle() {
    std::string text = Text();
    std::string styles(text.size(), '?');
    SourcePart part = SourcePart::kData;
    style_source(text.c_str(), static_cast<int>(text.size()), &part, &styles[0]);
    return styles;
  }
  // How many pixels of the editor's first text rows have exactly this colour.
  int CountInFirstRows(Rgb colour) {
    Fl_Text_Editor* text = editor->text_editor;
    std::vector<unsigned char> pixels = read_pixels(editor, text->x(), text->y(), text->w(), 40);
    int count = 0;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3)
      if (Rgb{pixels[i], pixels[i + 1], pixels[i + 2]} == colour) ++count;
    return count;
  }
};

TEST_F(HighlightingTest, TextIsDrawnInItsActiveColoursAlsoAfterTheWindowIsClosedAndShownAgain) {
  Type("load A #5\n");
  Rgb mnemonic = rgb_of(Highlighting().entry(kMnemonicStyle).color);
  Rgb immediate = rgb_of(Highlighting().entry(kImmediateStyle).color);
  Rgb greyed = rgb_of(fl_inactive(Highlighting().entry(kMnemonicStyle).color));
  ASSERT_FALSE(mnemonic == greyed);

  for (int shown = 0; shown < 2; ++shown) {
    SCOPED_TRACE(shown ? "shown again" : "first shown");
    EXPECT_GT(CountInFirstRows(mnemonic), 10);
    EXPECT_GT(CountInFirstRows(immediate), 5);
    EXPECT_EQ(CountInFirstRows(greyed), 0);
    EXPECT_TRUE(editor->text_editor->active_r());
    // Closing the window and "Edit" bring it back as it was.
    close_cb(editor, editor);
    pump_events();
    raise_editor_cb(nullptr, window);
    pump_events();
  }
}

TEST_F(HighlightingTest, StylesFollowTypingDeletingAndPastingAsAFullRestyleWould) {
  Type(".msg\n#I 5\n:start\n    load A #:msg\n    jmp :start\n    end\n");
  EXPECT_EQ(Styles(), FullRestyle());
  EXPECT_EQ(Styles().substr(0, 4), std::string(1, kDirectiveStyle) + std::string(3, kStringStyle));

  // An instruction typed at the top ends the data part: the directives behind it turn to warnings.
  editor->text_editor->insert_position(0);
  Type("push #1\n");
  EXPECT_EQ(Styles(), FullRestyle());
  EXPECT_EQ(Styles()[8], kWarningStyle);

  // Deleting it makes them directives again.
  editor->text_editor->insert_position(8);
  for (int i = 0; i < 8; ++i) Key(FL_BackSpace);
  EXPECT_EQ(Styles(), FullRestyle());
  EXPECT_EQ(Styles()[0], kDirectiveStyle);

  // A paste of several lines in the middle, and a cut across lines.
  Fl::copy("xor B (C)\n.late\n", 16, 1);
  editor->text_editor->insert_position(
      editor->buffer()->line_start(editor->buffer()->length() - 2));
  Pick("&Edit/&Paste");
  EXPECT_EQ(Styles(), FullRestyle());
  editor->buffer()->select(3, 20);
  Pick("&Edit/Cu&t");
  EXPECT_EQ(Styles(), FullRestyle());
}

TEST_F(HighlightingTest, OpeningAFileStylesAllOfIt) {
  std::string program = "; count\n:top\n    add A #1\n    cmp A #10\n    iflt :top\n    end\n";
  write_file(Path("count.zib"), program);
  ASSERT_TRUE(editor->LoadFile(Path("count.zib"), -1));
  pump_events();
  ASSERT_EQ(Text(), program);
  EXPECT_EQ(Styles(), FullRestyle());
  EXPECT_EQ(Styles()[program.find("add")], kMnemonicStyle);
  EXPECT_EQ(Styles()[program.find(":top")], kLabelDefinitionStyle);
  EXPECT_EQ(Styles()[program.find("#10") + 1], kImmediateStyle);
}

// Readable on the black editor: every style's colour has a contrast of at least 4.5 to black (the
// usual bound for text), and warnings differ from every other style by their font too, so no
// colour alone marks them.
TEST_F(HighlightingTest, EveryStyleIsReadableOnBlackAndWarningsDifferInFont) {
  auto luminance = [](Rgb c) {
    auto channel = [](int v) {
      double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
  };
  Fl_Font warning_font = Highlighting().entry(kWarningStyle).font;
  for (int s = kPlainStyle; s <= kWarningStyle; ++s) {
    SourceStyle style = static_cast<SourceStyle>(s);
    SCOPED_TRACE(s);
    double contrast = (luminance(rgb_of(Highlighting().entry(style).color)) + 0.05) / 0.05;
    EXPECT_GE(contrast, 4.5);
    EXPECT_EQ(Highlighting().entry(style).size, editor->text_editor->textsize());
    if (style != kWarningStyle) {
      EXPECT_NE(Highlighting().entry(style).font, warning_font);
    }
  }
}

// The help page's editor section shows each colour the editor uses, so its legend cannot drift
// from the colours drawn.
TEST_F(HighlightingTest, HelpPageLegendShowsEveryColour) {
  std::string page = read_file(ZIB_SOURCE_DIR "/data/zib_cpu_help.html");
  size_t start = page.find("name=\"editor\"");
  size_t end = page.find("name=\"inspector\"");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  std::string section = page.substr(start, end - start);
  for (int s = kMnemonicStyle; s <= kWarningStyle; ++s) {
    Rgb c = rgb_of(Highlighting().entry(static_cast<SourceStyle>(s)).color);
    char hex[16];
    std::snprintf(hex, sizeof hex, "\"#%02x%02x%02x\"", c.r, c.g, c.b);
    EXPECT_NE(section.find(hex), std::string::npos) << hex;
  }
}

}  // namespace
