#pragma once

namespace quorvenex {

// The program. Its arguments (ParseCommandLine) ask for the main window from the window
// module (none), a batch run in command-line mode, a dry run, the list of batches, the help
// or the version; returns the exit status.
int Main(int argc, char** argv);

}  // namespace quorvenex
