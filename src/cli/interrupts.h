// Ctrl+C (SIGINT), SIGTERM and SIGHUP (a terminal or ssh session that went
// away) during a subcommand: the temporary files of the saves in progress
// are removed and a progress bar's line is ended before the process ends by
// the signal, as it would have without us.
#pragma once

namespace cli {

// Installed once by the subcommand dispatch, for every subcommand.
void InstallInterruptCleanup();

}  // namespace cli
