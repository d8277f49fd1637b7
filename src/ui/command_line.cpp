#include "ui/command_line.h"

#include <QCommandLineParser>
#include <QFile>

#include <cstdio>

namespace strview {

namespace {

const char* const kUsage = "Usage: strview [--help] [--version] [FILE]\n";

const char* const kHelp =
    "Usage: strview [FILE]\n"
    "Shows the picture of a Tomb Raider STR or WAD file, or of a BMP or PNG file,\n"
    "in a window, and saves it in the other formats from the File menu. FILE\n"
    "(.str, .wad, .bmp or .png, in any case) opens as if dropped on the window.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Keys in the window (right click or the Menu key on the view lists them):\n"
    "  Ctrl+Plus, Ctrl+=      zoom in (also Ctrl + mouse wheel up)\n"
    "  Ctrl+Minus             zoom out (also Ctrl + mouse wheel down)\n"
    "  Ctrl+0                 actual size (1:1)\n"
    "  F                      fit the picture to the view\n"
    "  W                      let the view fill the window (remembered)\n"
    "  G                      texture-page grid: lines every 256 pixels\n"
    "  F5                     open the shown file again\n"
    "  Arrows                 scroll by 8 pixels (click the picture first)\n"
    "  Page Up, Page Down     scroll by a screenful\n"
    "  Home, End              go to the top, the bottom\n"
    "  Ctrl+Home, Ctrl+End    go to the top-left, the bottom-right corner\n"
    "Follow file changes (in the view's menu) reloads the picture by itself\n"
    "when another program saves its file.\n";

void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

CommandLine usageError(const QString& problem)
{
    CommandLine line;
    line.request = CommandLine::Request::usageError;
    line.problem = problem;
    return line;
}

// What the arguments ask for, or nothing while they settle nothing yet (no
// option but files, and at most one file).
std::optional<CommandLine> verdict(const QStringList& arguments, bool countFiles)
{
    QCommandLineParser parser;
    // "-help" is no --help: a single dash starts short options, none of which
    // strview has, so it is refused as the unknown option it is.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help(QStringLiteral("help"));
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    // The parser takes the program's name first.
    if (!parser.parse(QStringList(QStringLiteral("strview")) + arguments))
        return usageError(QStringLiteral("unknown option %1").arg(arguments.constLast()));
    if (parser.isSet(help))
        return CommandLine{CommandLine::Request::help, std::nullopt, QString()};
    if (parser.isSet(version))
        return CommandLine{CommandLine::Request::version, std::nullopt, QString()};
    if (countFiles && parser.positionalArguments().size() > 1)
        return usageError(QStringLiteral("one file at a time"));
    return std::nullopt;
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments, bool beforeQt)
{
    // Before Qt has run, a single "-" may start one of its options and the
    // next argument may be that option's value: only the long options before
    // "--" count then, and no file.
    QStringList taken;
    for (const QString& argument : arguments) {
        if (beforeQt && argument == QLatin1String("--"))
            break;
        if (!beforeQt || argument.startsWith(QLatin1String("--")))
            taken << argument;
    }
    // The arguments count in their order: the first one that settles the
    // request (--help, --version, an unknown option, a second file) decides,
    // whatever follows it. Lines are short; each longer start is parsed anew.
    for (qsizetype count = 1; count <= taken.size(); ++count)
        if (std::optional<CommandLine> settled = verdict(taken.first(count), !beforeQt))
            return *settled;
    CommandLine line;
    if (!beforeQt) {
        QCommandLineParser parser;
        parser.parse(QStringList(QStringLiteral("strview")) + taken);
        if (!parser.positionalArguments().isEmpty())
            line.file = parser.positionalArguments().constFirst();
    }
    return line;
}

std::optional<int> answerWithoutWindow(const CommandLine& line)
{
    switch (line.request) {
    case CommandLine::Request::window:
        return std::nullopt;
    case CommandLine::Request::help:
        print(stdout, QString::fromLatin1(kHelp));
        return 0;
    case CommandLine::Request::version:
        print(stdout, QStringLiteral("strview " STRVIEW_VERSION "\n"));
        return 0;
    case CommandLine::Request::usageError:
        print(stderr, QStringLiteral("strview: %1\n").arg(line.problem) + QString::fromLatin1(kUsage));
        return 2;
    }
    return std::nullopt;
}

QStringList argumentsOf(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

}  // namespace strview
