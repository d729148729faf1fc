#pragma once

#include <optional>
#include <string>

// What the command line asks for. The window takes every other argument: those are
// the GUI toolkit's own options.
struct CommandLine {
    enum class Action { StartWindow, Help, Version, Export, Import, Status, Events, Headless, Invalid };
    Action action = Action::StartWindow;
    std::string file;     // Export and Import
    int sinceDays = 0;    // Events: only the last days, 0 for all
    std::string problem;  // Invalid: what is wrong, for the user
    bool verbose = false; // Headless: the log on standard error too
};

CommandLine parseCommandLine(int argc, const char* const argv[]);

// Answers a command line that asks for anything but the window, without a window or
// a display, printing its messages, and returns the exit code: 0 done, 1 refused or
// failed, 2 an import while another copy runs. --status answers 0 when no service is
// in an outage, 1 when one is and 2 when the database cannot be read; --events 0 or 2.
// Nothing when the window is to start.
std::optional<int> runWithoutWindow(int argc, char** argv);
