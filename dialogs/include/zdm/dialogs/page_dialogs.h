// The two page dialogs. "Page setup" (DLG_PAGESETUP) sets how many canvas pixels one printed
// page covers, keeping the page's width-to-height ratio; "Select pages for print"
// (DLG_PRINT) shows the page map and stores the chosen pages. Both work on the PageSetup of
// the environment (without one they open nothing and answer 0).
#pragma once

#include "zdm/ui/dialog_context.h"

namespace zdm {

enum PageDialogControl : int {
    IDC_PAGE_WIDTH = 310,
    IDC_PAGE_HEIGHT = 311,
    IDC_PAGE_RATIO = 312,
};

// OK stores the width and height into the setup (1); Cancel leaves it (0).
int runPageSetupDialog(DialogEnvironment& env);
// OK with at least one page chosen stores the pages into the setup (1); Cancel answers 0.
int runPrintDialog(DialogEnvironment& env);

} // namespace zdm
