// The run-time system's end of a program: the chain of exit procedures, a
// normal end with an exit code, and fatal run-time errors.
#pragma once

namespace platform::dos {

using ExitProcedure = void (*)();

// The exit procedure that runs when the process ends. An exit procedure
// that installs itself keeps the previous value and puts it back when it
// runs, so that the chain continues; the run-time system calls procedures
// until none is left.
inline ExitProcedure exitProc = nullptr;

// Ends the process with the exit code after running the exit procedures.
[[noreturn]] void Halt(int exitCode);
// A fatal run-time error: runs the exit procedures, writes "Runtime error N"
// to standard error and ends the process with exit code N.
[[noreturn]] void RunError(int errorCode);

}  // namespace platform::dos
