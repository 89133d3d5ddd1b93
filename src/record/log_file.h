// The --log file: several runs and several processes append to one file.
// Every append opens the file for appending only, puts the whole line down in
// one write, forces it to disk and closes it again, so that a crash or a power
// cut can cost at most the line being written, never one before it.
// The build picks log_file_posix.cpp or log_file_win32.cpp.
#pragma once
#include <string>

namespace orvanel {

// Creates the file when it is missing; false with a reason when it cannot be
// opened for appending.
bool CheckLogFile(const std::string& path, std::string& error);

// line without its newline; false with a reason when it could not be written.
bool AppendLogLine(const std::string& path, const std::string& line, std::string& error);

}  // namespace orvanel
