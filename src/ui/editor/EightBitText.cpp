#include "ui/editor/EightBitText.h"

#include <FL/fl_utf8.h>

std::string utf8_from_file_text(const std::string& bytes, bool* converted) {
  *converted = false;
  std::string text;
  text.reserve(bytes.size());
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    // Plain ASCII, most of any program, goes over in runs.
    const char* run = p;
    while (p < end && !(*p & 0x80)) ++p;
    text.append(run, static_cast<size_t>(p - run));
    if (p == end) break;
    int length = 0;
    const unsigned code = fl_utf8decode(p, end, &length);
    if (length > 1) {
      text.append(p, static_cast<size_t>(length));
    } else {
      // The toolkit decodes a stray byte as its code page 1252 character.
      char encoded[8];
      text.append(encoded, static_cast<size_t>(fl_utf8encode(code, encoded)));
      *converted = true;
      length = 1;
    }
    p += length;
  }
  return text;
}
