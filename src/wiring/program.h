#pragma once

namespace quorvenex {

// The program: with argument text, command-line mode (no window; returns its exit status);
// without, the main window from the window module.
int Main(int argc, char** argv);

}  // namespace quorvenex
