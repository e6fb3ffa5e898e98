#pragma once

class HelpWindow;

// The help page's file name, looked for in the working directory first.
constexpr const char* kHelpPageName = "zib_cpu_help.html";

// Loads the help page into the help window: from the working directory, else from beside the
// executable, else from the data folder of the tree the executable is installed in
// (<exe dir>/../share/zib-cpu), else from the data folder chosen at build time. The page's table
// of checks is shown as the machine has it, as in the page the build writes. Returns the path
// loaded, or null when none of them has the page (the window then shows what the toolkit shows
// for a missing page).
const char* load_help_page(HelpWindow* window);
