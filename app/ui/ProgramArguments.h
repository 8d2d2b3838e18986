#pragma once
// The program's command line: --help and --version answer without a window, a wrong
// option is refused, and the file arguments go to the main window as given.
#include <string>
#include <vector>

enum class TStartAction { OpenWindow, PrintHelp, PrintVersion, Refuse };

struct TProgramArguments {
    TStartAction action = TStartAction::OpenWindow;
    std::vector<std::string> files; // file arguments as given (bytes), in order; the window uses the first
    std::string text;               // the help or version text, or the one-line error
};

// Reads the arguments after the program name. Needs no application object, so that help
// and version work without a display.
TProgramArguments ParseProgramArguments(const std::vector<std::string>& arguments);

// The usage and option list that --help prints.
std::string ProgramUsage();

// Prints what the arguments ask for when they ask for no window (help and version to
// standard output, an error and the usage to standard error) and returns the exit status.
int PrintProgramAnswer(const TProgramArguments& parsed);
