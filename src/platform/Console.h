#pragma once
// The console a command-line program writes to.

#include <cstdio>

namespace dz {

// True when `stream` is a terminal (a console window on Windows), not a file or a pipe.
bool isTerminal(std::FILE* stream);

// The width of the terminal `stream` writes to, in characters; 0 when it is none or does not say.
int terminalColumns(std::FILE* stream);

// Text goes out as UTF-8, line ends as written. A Windows console shows the bytes in its
// own code page unless told otherwise; elsewhere there is nothing to do.
void useUtf8Console();

}  // namespace dz
