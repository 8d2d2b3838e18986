// The command line, read before any application object exists. Qt's parser only writes the
// help text: it would take any word that starts with "-" for an option.
#include "app/ui/ProgramArguments.h"

#include "about/VersionInfo.h"

#include <QCommandLineParser>

#include <cstdio>

namespace {

constexpr const char* ProgramName = "quillrun";

// The parser with the program's options, for the help text.
void DefineOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Quillrun, an editor and launcher for WebL scripts."));
    // Defined here rather than by addHelpOption: that one also offers Qt's own options,
    // which this program does not take.
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Print this help and exit.")));
    parser.addOption(QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                        QStringLiteral("Print the version and exit.")));
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("The WebL script to open; a missing file is created empty.\n"
                       "Only the first file is used. Give -- before a file named like an option."),
        QStringLiteral("[file]"));
}

// The parser names the program only when an application object exists; there is none yet.
std::string HelpText(const QCommandLineParser& parser)
{
    QString text = parser.helpText();
    text.replace(QStringLiteral("<executable_name>"), QLatin1String(ProgramName));
    return text.toStdString();
}

} // namespace

TProgramArguments ParseProgramArguments(const std::vector<std::string>& arguments)
{
    // The file names as the system gave them, not through Qt's strings (a name that is no
    // valid text would not come back unchanged).
    TProgramArguments parsed;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (const std::string& a : arguments) {
        if (!optionsEnded) {
            if (a == "--") {
                optionsEnded = true;
                continue;
            }
            if (a == "--help" || a == "-h") {
                help = true;
                continue;
            }
            if (a == "--version" || a == "-v") {
                version = true;
                continue;
            }
        }
        parsed.files.push_back(a);
    }
    if (help) {
        parsed.action = TStartAction::PrintHelp;
        parsed.text = ProgramUsage();
    } else if (version) {
        parsed.action = TStartAction::PrintVersion;
        parsed.text = "Quillrun " + ProgramVersionRecord().QueryString("\\StringFileInfo\\040904E4\\ProductVersion") + "\n";
    }
    return parsed;
}

std::string ProgramUsage()
{
    QCommandLineParser parser;
    DefineOptions(parser);
    return HelpText(parser);
}

int PrintProgramAnswer(const TProgramArguments& parsed)
{
    switch (parsed.action) {
    case TStartAction::PrintHelp:
    case TStartAction::PrintVersion:
        std::fputs(parsed.text.c_str(), stdout);
        return 0;
    case TStartAction::OpenWindow:
        break;
    }
    return 0;
}
