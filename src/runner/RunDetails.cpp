/*
 * Turns --dump requests into checked stretches of machine memory and writes them, with the symbol
 * table and the raw register and screen bytes, as text or as JSON. A request goes through two
 * steps: parse_memory_dump splits the written text before a program exists, and
 * resolve_memory_dump turns its label and offset into an address once the labels are known. The
 * writers take that address as it is and index cpu.memory with it, so a dump must have been
 * resolved successfully before it reaches them.
 */
#include "runner/RunDetails.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "assembler/Assembler.h"
#include "assembler/SourceCharacters.h"
#include "machine/CPU.h"
#include "machine/VideoMemory.h"
#include "runner/JsonWriter.h"
#include "runner/RunReport.h"

namespace {
constexpr int kBytesPerLine = 8;
constexpr int kScreenRows = video_memory::kRows;
constexpr int kScreenColumns = video_memory::kColumns;

// A label name is read as the assembler reads it, colons included: the length is behind the last
// colon, so ":a:b:4" is the label :a:b.
using source_characters::is_name_char;

// Takes digits alone, so a sign, a blank or an empty text is refused and value is left as it was.
// At most nine digits pass: the largest result is 999999999, which strtoll cannot overflow and
// which leaves ample room for the sums made later in long long.
bool read_number(const std::string& text, long long* value) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *value = std::strtoll(text.c_str(), nullptr, 10);
  return true;
}

// Two lowercase digits a byte with nothing between them: the bytes 42 and 7 give "2a07".
std::string hex_bytes(const unsigned char* bytes, int count) {
  std::string text;
  char pair[3];
  for (int i = 0; i < count; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    text += pair;
  }
  return text;
}

// Needs a resolved dump, as it prints the address. For ":data+8:4" resolved to 10008 the last
// colon cuts off the length, which gives "memory at :data+8 (10008), 4 bytes".
std::string dump_heading(const MemoryDump& dump) {
  std::string where = dump.label.empty() ? std::to_string(dump.address)
                                         : dump.written.substr(0, dump.written.rfind(':')) + " (" +
                                               std::to_string(dump.address) + ")";
  return "memory at " + where + ", " + std::to_string(dump.length) +
         (dump.length == 1 ? " byte" : " bytes");
}
}  // namespace

// The dump is reset first, and on a refusal it may be left half filled, so it is of use only after
// true. Traced for ":data-8:4": the last colon splits off length 4, the name scan stops at '-'
// with the label ":data", and the offset 8 is negated to -8.
bool parse_memory_dump(const std::string& text, MemoryDump* dump, std::string* error) {
  *dump = MemoryDump();
  dump->written = text;
  const size_t colon = text.rfind(':');
  const auto refuse = [&](const std::string& why) {
    *error = "--dump " + text + ": " + why;
    return false;
  };
  // A colon at the very start is a label's own, so ":data" without a length ends here too.
  if (colon == std::string::npos || colon == 0) {
    return refuse("write ADDRESS:LENGTH, e.g. 10000:16 or :data+8:4");
  }
  if (!read_number(text.substr(colon + 1), &dump->length) || dump->length < 1 ||
      dump->length > kLongestDump) {
    return refuse("the length must be a number of bytes from 1 to " + std::to_string(kLongestDump));
  }
  const std::string address = text.substr(0, colon);
  if (address[0] != ':') {
    if (!read_number(address, &dump->offset)) {
      return refuse("the address must be a number or a label such as :data or :data+8");
    }
    // A plain number is kept as the offset of an empty label, so that resolving starts from the
    // offset in both forms.
    return true;
  }
  // Starts behind the label's leading colon, so end stays 1 when no name follows it.
  size_t end = 1;
  while (end < address.size() && is_name_char(address[end])) ++end;
  dump->label = address.substr(0, end);
  // Has to come before the next test: for "::4" the address is a lone ":", whose end equals its
  // size, and it would pass as a label without a name.
  if (end == 1) return refuse("the address must be a number or a label such as :data or :data+8");
  if (end == address.size()) return true;
  if ((address[end] != '+' && address[end] != '-') ||
      !read_number(address.substr(end + 1), &dump->offset)) {
    return refuse("the address must be a number or a label such as :data or :data+8");
  }
  if (address[end] == '-') dump->offset = -dump->offset;
  return true;
}

// Run this after the program is assembled, since FindLabel looks in its labels. On false
// dump->address keeps its former value.
bool resolve_memory_dump(const Assembler& assembler, MemoryDump* dump, std::string* error) {
  long long address = dump->offset;
  if (!dump->label.empty()) {
    const Label* label = assembler.FindLabel(dump->label);
    if (!label) {
      *error = "--dump " + dump->written + ": the program defines no label " + dump->label;
      return false;
    }
    address += label->address;
  }
  // The sum is compared in long long, before any narrowing. A negative offset may lead below 0,
  // and a dump may end exactly on the last byte, where address + length equals kMemorySize.
  if (address < 0 || address + dump->length > CPU::kMemorySize) {
    *error = "--dump " + dump->written + ": " + std::to_string(address) + ".." +
             std::to_string(address + dump->length - 1) + " lies outside memory (0.." +
             std::to_string(CPU::kMemorySize - 1) + ")";
    return false;
  }
  dump->address = static_cast<int>(address);
  return true;
}

void write_text_dumps(std::FILE* out, const CPU& cpu, const std::vector<MemoryDump>& dumps) {
  for (const MemoryDump& dump : dumps) {
    std::fprintf(out, "%s:\n", dump_heading(dump).c_str());
    for (long long line = 0; line < dump.length; line += kBytesPerLine) {
      // The last line takes what is left: a length of 10 gives lines of 8 and 2 bytes.
      const int count = static_cast<int>(std::min<long long>(kBytesPerLine, dump.length - line));
      const unsigned char* bytes = cpu.memory + dump.address + line;
      std::string hex;
      std::string decimal;
      char cell[8];
      for (int i = 0; i < kBytesPerLine; ++i) {
        if (i < count) {
          std::snprintf(cell, sizeof cell, " %02x", bytes[i]);
          hex += cell;
          std::snprintf(cell, sizeof cell, " %3d", bytes[i]);
          decimal += cell;
        } else {
          // Three blanks take the place of one " %02x" cell, so the decimal column starts at the
          // same place on a short line. The decimal text needs no padding, as nothing follows it.
          hex += "   ";
        }
      }
      std::fprintf(out, "%8lld %s  %s\n", dump.address + line, hex.c_str(), decimal.c_str());
    }
  }
}

void write_text_symbols(std::FILE* out, const Assembler& assembler) {
  std::fprintf(out, "symbols:\n");
  // Both bounds apply, so the index stays inside kMaxLabels whatever label_count holds.
  for (int i = 0; i < assembler.label_count && i < Assembler::kMaxLabels; ++i) {
    std::fprintf(out, "  %-24s %d\n", assembler.labels[i].name, assembler.labels[i].address);
  }
}

// Writes members only: the caller must have the report's object open and closes it afterwards. The
// "memory" and "symbols" members are left out altogether when not asked for, rather than written
// empty.
void add_json_run_details(JsonWriter* json, const CPU& cpu, const Assembler& assembler,
                          const std::vector<std::string>& messages,
                          const std::vector<MemoryDump>& dumps, bool symbols) {
  using Layout = JsonWriter::Layout;
  json->Key("messages");
  json->Strings(messages, Layout::kOneLine);
  json->Key("float_register_bits");
  json->BeginObject(Layout::kOneLine);
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    unsigned bits;
    // Copies the bit pattern instead of converting the value, so 1.0f gives 0x3f800000, and -0 and
    // the different NaNs can be told apart.
    std::memcpy(&bits, &cpu.float_registers[n], sizeof bits);
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", bits);
    json->Key(std::string("F") + static_cast<char>('A' + n));
    json->String(text);
  }
  json->EndObject();
  json->Key("screen_bytes");
  json->BeginArray();
  for (int row = 0; row < kScreenRows; ++row) {
    json->String(hex_bytes(cpu.memory + row * kScreenColumns, kScreenColumns));
  }
  json->EndArray();
  if (!dumps.empty()) {
    json->Key("memory");
    json->BeginArray();
    for (const MemoryDump& dump : dumps) {
      const unsigned char* bytes = cpu.memory + dump.address;
      json->BeginObject(Layout::kOneLine);
      json->Key("at");
      if (dump.label.empty()) {
        json->Integer(dump.address);
      } else {
        // Names the place as the user wrote it, without the length: ":data+8:4" gives ":data+8".
        json->String(dump.written.substr(0, dump.written.rfind(':')));
      }
      json->Key("address");
      json->Integer(dump.address);
      json->Key("length");
      json->Integer(dump.length);
      json->Key("hex");
      json->String(hex_bytes(bytes, static_cast<int>(dump.length)));
      json->Key("bytes");
      json->BeginArray(Layout::kOneLine);
      for (long long i = 0; i < dump.length; ++i) json->Integer(bytes[i]);
      json->EndArray();
      json->EndObject();
    }
    json->EndArray();
  }
  if (symbols) {
    json->Key("symbols");
    json->BeginArray();
    for (int i = 0; i < assembler.label_count && i < Assembler::kMaxLabels; ++i) {
      json->BeginObject(Layout::kOneLine);
      json->Key("label");
      json->String(assembler.labels[i].name);
      json->Key("address");
      json->Integer(assembler.labels[i].address);
      json->EndObject();
    }
    json->EndArray();
  }
}
