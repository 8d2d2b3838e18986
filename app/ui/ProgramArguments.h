#pragma once
// The program's command line: --help (-h) and --version (-v) answer without a window, --
// ends the options, and every other argument is a file argument, handed to the main window
// as given (a name that starts with "-" too).
#include <string>
#include <vector>

enum class TStartAction { OpenWindow, PrintHelp, PrintVersion };

struct TProgramArguments {
    TStartAction action = TStartAction::OpenWindow;
    std::vector<std::string> files; // file arguments as given (bytes), in order; the window uses the first
    std::string text;               // the help or version text
};

// Reads the arguments after the program name. Needs no application object, so that help
// and version work without a display.
TProgramArguments ParseProgramArguments(const std::vector<std::string>& arguments);

// The usage and option list that --help prints.
std::string ProgramUsage();

// Prints what the arguments ask for when they ask for no window (help and version, to
// standard output) and returns the exit status.
int PrintProgramAnswer(const TProgramArguments& parsed);
