/*
 * Settles the zoom at the start: text is checked against the table of steps, the screen gives a
 * fitting step, and start_zoom takes the first source that has an answer, with 0 standing for "no
 * answer" throughout.
 */
#include "main/ZoomStart.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "ui/zoom/Zoom.h"
#include "ui/zoom/ZoomFit.h"
#include "ui/zoom/ZoomPreference.h"

int parse_zoom(const char* text) {
  if (!text || !*text) return 0;
  char* end = nullptr;
  const long percent = std::strtol(text, &end, 10);
  // Only the end of the text or a single final "%" may follow the digits, so "150%" passes and
  // "150x" gives 0.
  if (end == text || (*end != '\0' && std::strcmp(end, "%") != 0)) return 0;
  // Tested as a long, before the narrowing: with a 64-bit long, 4294967396 would otherwise
  // typically turn into 100, a valid-looking zoom.
  if (percent <= 0 || percent > Zoom::kSteps[std::size(Zoom::kSteps) - 1]) return 0;
  return Zoom::IsStep(static_cast<int>(percent)) ? static_cast<int>(percent) : 0;
}

int fitting_zoom(int area_w, int area_h, int window_w, int window_h) {
  const bool twice = area_w >= 2 * window_w && area_h >= 2 * window_h;
  int chosen = Zoom::kSteps[0];
  for (int percent : Zoom::kSteps) {
    // Relies on kSteps rising. For a 1000 by 700 window on a 1900 by 1500 area, 1900 is below
    // 2000, so the search ends before the first step above normal.
    if (percent > Zoom::kNormal && !twice) break;
    if (zoom_fits(percent, area_w, area_h, window_w, window_h)) chosen = percent;
  }
  return chosen;
}

int start_zoom(int asked, const char* environment, const ZoomPreference& remembered, int fitting) {
  if (asked > 0) return asked;
  if (environment && *environment) {
    if (const int percent = parse_zoom(environment)) return percent;
    std::fprintf(stderr, "zib-cpu: ZIB_ZOOM=%s is not one of the zoom steps; it is ignored\n",
                 environment);
  }
  if (const int percent = remembered.Read()) return percent;
  return fitting;
}
