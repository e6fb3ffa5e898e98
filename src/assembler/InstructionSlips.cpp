/*
 * Rereads an instruction the assembler has just encoded and points out where the encoding departs
 * from what the text seems to say. instruction_slips walks the statement from mnemonic to
 * register, operand and leftover text, using the same token readers as the encoders, so it sees
 * the same boundaries they did. It records each finding as offsets from the start of the
 * statement, and slip_warning later cuts those ranges out again to word the message. Both calls
 * must therefore get the same statement pointer, with its text unchanged in between.
 */
#include "assembler/InstructionSlips.h"

#include <cstring>

#include "assembler/AddressingScheme.h"
#include "assembler/SourceCharacters.h"
#include "assembler/SourceTokens.h"
#include "machine/InstructionSet.h"

namespace {
// The longest piece of source a warning quotes.
constexpr size_t kLongestQuote = 32;

using source_characters::is_blank;
using source_characters::is_letter;
using source_characters::is_line_end;

const char* skip_letters(const char* p) {
  while (is_letter(*p)) ++p;
  return p;
}
// The end of the word at p: up to a blank, a comment or the end of the line.
const char* word_end(const char* p) {
  while (!is_blank(*p) && !is_line_end(*p) && *p != ';') ++p;
  return p;
}

// Collects slips while the scan works with pointers, storing them as offsets from the statement.
// The pointers passed to Add must lie in the same text as the statement.
class SlipList {
 public:
  SlipList(const char* statement) : statement_(statement) {}
  void Add(SlipKind kind, const char* start, const char* end, const char* read_start,
           const char* read_end) {
    // A full list drops further slips silently, so the ones found first in the scan are kept.
    if (slips_.count == InstructionSlips::kCapacity) return;
    slips_.slips[slips_.count++] = {kind, Offset(start), Offset(end), Offset(read_start),
                                    Offset(read_end)};
  }
  const InstructionSlips& slips() const { return slips_; }

 private:
  int Offset(const char* p) const { return static_cast<int>(p - statement_); }
  const char* statement_;
  InstructionSlips slips_;
};

// The limit counts bytes. text[cut] is the first byte dropped: if it continues a character, the
// cut moves back to that character's start. A two-byte character at bytes 31 and 32 is thus left
// out whole, and 31 bytes remain before the dots.
std::string quoted(const char* start, const char* end) {
  std::string text(start, static_cast<size_t>(end - start));
  if (text.size() > kLongestQuote) {
    // Cut between characters, so that the warning stays UTF-8, as the text is.
    size_t cut = kLongestQuote;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut) + "...";
  }
  return "\"" + text + "\"";
}
}  // namespace

InstructionSlips instruction_slips(const char* statement, const InstructionInfo& info,
                                   bool behind_end) {
  SlipList slips(statement);
  const char* mnemonic_end = statement + std::strlen(info.mnemonic);
  // The marked range covers only what is swallowed: for "endx" the "x", for "retxy" both letters.
  if (is_letter(*mnemonic_end)) {
    // "stack", "rest", "exit" and "end" skip one character; "ret" ignores the rest of its line.
    const char* marked = info.form != InstructionForm::kNoOperand || info.number != kRetInstruction
                             ? mnemonic_end + 1
                             : skip_letters(mnemonic_end);
    slips.Add(SlipKind::kLetterAfterMnemonic, mnemonic_end, marked, statement, mnemonic_end);
  }
  if (info.form == InstructionForm::kNoOperand) return slips.slips();

  const char* p = skip_blanks(mnemonic_end);
  if (info.form == InstructionForm::kTwoOperand) {
    if (which_register(p) < 0) return slips.slips();
    // In "FA" the register is F and the operand starts directly at A, so the slip marks both
    // letters and gives F as the part read.
    if (is_letter(p[1])) slips.Add(SlipKind::kTwoLetterRegister, p, p + 2, p, p + 1);
    p = skip_blanks(p + 1);
  }
  // Without a source argument a label's value is not counted from the start of the whole text;
  // only the scheme, the end and the float flag are used here.
  const OperandToken operand = read_operand(p);
  const int scheme = operand.scheme;
  if (scheme < 0) return slips.slips();
  const char* end = operand.end;

  if (end == p) {
    // A number sign or parenthesis with no number: the operand reads as 0, whatever follows.
    const char* word = word_end(p);
    slips.Add(SlipKind::kNoNumber, p, word, p, p + 1);
    // Moving the end past the word keeps it from being reported a second time as ignored text
    // below.
    end = word;
  } else if (scheme == kRegisterScheme || scheme == kRegisterIndirect ||
             scheme == kStackPointerScheme) {
    // "FA", "(FA)", "SPX": one register, and the letters behind it are ignored.
    const char* letter = scheme == kRegisterScheme ? p + 1 : p + 2;
    if (is_letter(*letter)) {
      const char* word = skip_letters(letter);
      // For "(FA)" the marked range takes in the parenthesis while the read range is "(F";
      // slip_warning relies on this split.
      if (scheme == kRegisterIndirect) word = closing_parenthesis(word);
      slips.Add(SlipKind::kTwoLetterOperand, p, word, p, letter);
      end = word;
    }
  } else if (behind_end &&
             (scheme == kLabelScheme || scheme == kLabelIndirect || scheme == kLabelAddress)) {
    const char* colon = scheme == kLabelScheme ? p : p + 1;
    slips.Add(SlipKind::kLabelBehindEnd, colon, label_name_end(colon), colon,
              label_name_end(colon));
  }

  const char* ignored = skip_blanks(end);
  // Leftover text runs to the comment or line end, less its trailing blanks, so an operand
  // followed only by a comment gives no slip.
  const char* ignored_end = ignored;
  while (!is_line_end(*ignored_end) && *ignored_end != ';') ++ignored_end;
  while (ignored_end > ignored && is_blank(ignored_end[-1])) --ignored_end;
  if (ignored_end == ignored) return slips.slips();
  // One dot anywhere before the comment makes an immediate a float. In "#5 x.y" the token "#5"
  // holds no dot itself, yet it is encoded as 5.0, which matters more than the ignored text and
  // replaces that warning.
  const bool read_as_float = scheme == kImmediate && end != p &&
                             std::memchr(p, '.', static_cast<size_t>(end - p)) == nullptr &&
                             operand.floating;
  if (read_as_float) {
    slips.Add(SlipKind::kDotMakesFloat, p, ignored_end, p, end);
  } else {
    slips.Add(SlipKind::kIgnoredText, ignored, ignored_end, p, end);
  }
  return slips.slips();
}

std::string slip_warning(const Slip& slip, const char* statement, int line) {
  const std::string marked(statement + slip.start, static_cast<size_t>(slip.end - slip.start));
  const std::string read(statement + slip.read_start,
                         static_cast<size_t>(slip.read_end - slip.read_start));
  const std::string where = " (line " + std::to_string(line) + ")";
  const char* const kOneLetter =
      ": a register is named by one letter, A to H, also in float instructions";
  const char* const kComment = ": write comments behind a ;";
  switch (slip.kind) {
    case SlipKind::kLetterAfterMnemonic: {
      const InstructionInfo* info = instruction_at(statement);
      const char* letters = statement + slip.start;
      // The word is taken to its last letter rather than to slip.end, which may cover just one:
      // "ending" is named in full although only the "i" is marked.
      const std::string word(statement, static_cast<size_t>(skip_letters(letters) - statement));
      if (info && info->form != InstructionForm::kNoOperand) {
        return "Warning: " + word + " is read as " + read + " " + word.substr(read.size()) + where +
               ": put a blank behind the mnemonic";
      }
      return "Warning: " + word + " is read as " + read + where;
    }
    case SlipKind::kTwoLetterRegister:
      return "Warning: " + marked + " is read as register " + read + " followed by the operand " +
             marked.substr(1) + where + kOneLetter;
    case SlipKind::kTwoLetterOperand: {
      const bool parenthesis = marked[0] == '(';
      // Cutting the read part off "(FA)" leaves "A)", and dropping the parenthesis leaves "A" as
      // the ignored letters.
      std::string letters = marked.substr(read.size());
      if (parenthesis && !letters.empty() && letters.back() == ')') letters.pop_back();
      return "Warning: " + marked + " is read as " + read + (parenthesis ? ")" : "") + ", and " +
             letters + " is ignored" + where + kOneLetter;
    }
    case SlipKind::kNoNumber:
      // The read part is the single character "#" or "(", so the message completes it to "#0" or
      // "(0)".
      return "Warning: " + marked + " is read as " + read +
             (read == "#" ? "0, the number 0" : "0), the memory at address 0") + where;
    case SlipKind::kIgnoredText:
      return "Warning: " + quoted(statement + slip.start, statement + slip.end) +
             " behind the operand " + read + " is ignored" + where + kComment;
    case SlipKind::kDotMakesFloat: {
      const char* behind = skip_blanks(statement + slip.read_end);
      return "Warning: " + read + " is read as a floating-point number because of the dot in " +
             quoted(behind, statement + slip.end) + " behind it" + where + kComment;
    }
    case SlipKind::kLabelBehindEnd:
      return "Warning: label " + read + " behind the first end is never filled in" + where +
             ": put the instruction before end";
  }
  return "";
}
