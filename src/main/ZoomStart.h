#pragma once

class ZoomPreference;

// The zoom in percent that text names ("150" or "150%"); 0 when it is not one of the steps.
int parse_zoom(const char* text);

// The largest step at which a window of window_w by window_h fits a work area of area_w by
// area_h, never above 100% unless the area is at least twice the window in both directions; the
// smallest step when none fits.
int fitting_zoom(int area_w, int area_h, int window_w, int window_h);

// The zoom to start with: the command line's (asked, 0 for none), else the ZIB_ZOOM value
// (environment, null for none; one that is no step is reported on standard error and passed
// over), else the remembered choice, else the fitting zoom.
int start_zoom(int asked, const char* environment, const ZoomPreference& remembered, int fitting);
