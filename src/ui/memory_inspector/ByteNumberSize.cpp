/*
 * Steps the label size down from the largest until the widest byte number, measured in the font
 * just set, fits the room; size 1 is accepted without measuring.
 */
#include "ui/memory_inspector/ByteNumberSize.h"

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>

#include <cstdio>

namespace {
double widest_byte_number() {
  double widest = 0;
  char text[8];
  for (int byte = 0; byte <= 255; ++byte) {
    std::snprintf(text, sizeof text, "%03d", byte);
    const double width = fl_width(text);
    if (width > widest) widest = width;
  }
  return widest;
}
}  // namespace

int byte_number_label_size(int largest, int room) {
  int size = largest;
  for (; size > 1; --size) {
    fl_font(FL_HELVETICA, size);
    if (widest_byte_number() <= room) break;
  }
  return size;
}
