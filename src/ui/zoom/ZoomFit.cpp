/*
 * Compares a window's scaled and rounded size with a screen area; an exact match still fits.
 */
#include "ui/zoom/ZoomFit.h"

#include "ui/zoom/Zoom.h"

bool zoom_fits(int percent, int area_w, int area_h, int window_w, int window_h) {
  return Zoom::Scale(window_w, percent) <= area_w && Zoom::Scale(window_h, percent) <= area_h;
}

int largest_fitting_step(int area_w, int area_h, int window_w, int window_h) {
  int largest = Zoom::kSteps[0];
  // The steps ascend, so the last one that fits is the largest.
  for (int percent : Zoom::kSteps)
    if (zoom_fits(percent, area_w, area_h, window_w, window_h)) largest = percent;
  return largest;
}
