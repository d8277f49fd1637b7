#include "ui/command_line.h"

#include <QFile>

#include <cstdio>

namespace strview {

namespace {

const char* const kUsage = "Usage: strview [--help] [--version] [FILE]\n";

const char* const kHelp =
    "Usage: strview [FILE]\n"
    "Shows the picture of a Tomb Raider STR or WAD file, or of a BMP file, in a\n"
    "window, and saves it in the other formats from the File menu. FILE (.str,\n"
    ".wad or .bmp, in any case) opens as if dropped on the window.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "In the window: Ctrl + mouse wheel, Ctrl+Plus, Ctrl+Minus and Ctrl+0 zoom;\n"
    "F5 opens the shown file again.\n";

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

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments, bool beforeQt)
{
    CommandLine line;
    bool options = true;
    for (const QString& argument : arguments) {
        const bool isOption = options && argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-");
        if (isOption && argument == QLatin1String("--")) {
            options = false;
        } else if (isOption && argument == QLatin1String("--help")) {
            return CommandLine{CommandLine::Request::help, std::nullopt, QString()};
        } else if (isOption && argument == QLatin1String("--version")) {
            return CommandLine{CommandLine::Request::version, std::nullopt, QString()};
        } else if (isOption) {
            // Before Qt has run, a single "-" may start one of its options,
            // and the next argument may be that option's value.
            if (beforeQt && !argument.startsWith(QLatin1String("--")))
                continue;
            return usageError(QStringLiteral("unknown option %1").arg(argument));
        } else if (!beforeQt) {
            if (line.file)
                return usageError(QStringLiteral("one file at a time"));
            line.file = argument;
        }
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
