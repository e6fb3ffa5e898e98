#pragma once

// The largest label size, at most largest, at which the three-digit number of every byte (000 to
// 255) fits within room pixels in the label font; at least 1. Needs the display open.
int byte_number_label_size(int largest, int room);
