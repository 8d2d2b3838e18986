// The command line, read with Qt's parser before any application object exists.
#include "app/ui/ProgramArguments.h"

#include "about/VersionInfo.h"

#include <QCommandLineParser>
#include <QFile>

#include <cstdio>

namespace {

constexpr const char* ProgramName = "quillrun";

// The parser with the program's options: single-dash words are long options, so that
// "-odd.webl" is named as one unknown option instead of eight letters.
void DefineOptions(QCommandLineParser& parser)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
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
                       "Only the first file is used. Give -- before a name that starts with -."),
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
    QCommandLineParser parser;
    DefineOptions(parser);
    QStringList list {QLatin1String(ProgramName)};
    for (const std::string& a : arguments) list << QFile::decodeName(QByteArray::fromStdString(a));

    TProgramArguments parsed;
    if (!parser.parse(list)) {
        parsed.action = TStartAction::Refuse;
        parsed.text = parser.errorText().toStdString();
        return parsed;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        parsed.action = TStartAction::PrintHelp;
        parsed.text = HelpText(parser);
        return parsed;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        parsed.action = TStartAction::PrintVersion;
        parsed.text = "Quillrun " + ProgramVersionRecord().QueryString("\\StringFileInfo\\040904E4\\ProductVersion") + "\n";
        return parsed;
    }
    // The file names as the system gave them, not through Qt's strings (a name that is no
    // valid text would not come back unchanged). With only flags defined, a positional
    // argument is one that does not start with "-", a lone "-", or anything after "--".
    bool optionsEnded = false;
    for (const std::string& a : arguments) {
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || a.size() < 2 || a[0] != '-') parsed.files.push_back(a);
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
    case TStartAction::Refuse:
        std::fprintf(stderr, "%s: %s\n%s", ProgramName, parsed.text.c_str(), ProgramUsage().c_str());
        return 2;
    case TStartAction::OpenWindow:
        break;
    }
    return 0;
}
