// The reports that ended the program, kept for the teacher in the user's state
// folder: the window may have closed before anyone read its report (a logout), and
// the standard error of a program started from the desktop's menu goes where no
// teacher looks.
#pragma once

#include <string>

namespace zafirek {

// Adds one line to $XDG_STATE_HOME/zafirek2/errors.log (~/.local/state/...): the
// date and time, the folder the program ran in, the report and, when the closing
// save failed, the score file that was not written. Does nothing where that fails.
void keepReportInStateFolder(const std::string& report, const std::string& unsavedFile);

}  // namespace zafirek
