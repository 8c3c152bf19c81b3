#pragma once
// Starting another program with an argument vector, never through a shell, and without
// waiting for it.

#include <functional>
#include <string>
#include <vector>

namespace host {

// argv[0] is the program, looked up on PATH like a shell would; the others are passed
// as they are. True when it was started; it is reaped in the background.
bool StartProgram(const std::vector<std::string>& argv);

// Tests install a recorder here so nothing is really started; null restores the real start.
using ProgramStarter = std::function<bool(const std::vector<std::string>& argv)>;
void SetProgramStarter(ProgramStarter starter);

} // namespace host
