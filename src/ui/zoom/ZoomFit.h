#pragma once

// Which zoom steps a window can take on a screen: plain arithmetic on the window's size at 100%
// and the screen's work area, so that any screen can be reasoned about without one.

// Whether a window of window_w by window_h at 100% fits an area of area_w by area_h at percent.
bool zoom_fits(int percent, int area_w, int area_h, int window_w, int window_h);

// The largest step at which such a window fits the area; the smallest step when none does.
int largest_fitting_step(int area_w, int area_h, int window_w, int window_h);
