// tabrix-cli: reads, writes and converts CSV files with the editor's own engine, for scripts
// and batch work. It never asks anything: the options answer every question.

#include "CliOptions.h"
#include "CliPort.h"
#include "Commands.h"

#include <QFile>

#include <cstdio>
#include <exception>

using namespace tabrix::cli;

namespace {

// Every usage fault ends here: a missing command and any UsageError raised while a command runs.
// The bilingual pointer to --help is appended after the message.
int usageError(const QString &message) {
    PrintError(QStringLiteral("tabrix-cli: ") + message +
               QStringLiteral("\n使い方は tabrix-cli --help を参照してください。"
                              " / See tabrix-cli --help."));
    return ExitUsage;
}

// Matches the command name exactly and case-sensitively. Any other name throws UsageError instead
// of returning, so main reports it the same way as errors the commands themselves raise.
int run(const QString &command, const QStringList &args) {
    if (command == QLatin1String("read"))
        return RunRead(args);
    if (command == QLatin1String("write"))
        return RunWrite(args);
    if (command == QLatin1String("convert"))
        return RunConvert(args);
    if (command == QLatin1String("info"))
        return RunInfo(args);
    throw UsageError{
        QStringLiteral("unknown command '%1' (read, write, convert, info)").arg(command)};
}

}  // namespace

int main(int argc, char *argv[]) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QFile::decodeName(argv[i]);
    // --help counts anywhere in the arguments, but -h and help only as the first one. Help is
    // checked before the empty test, and its text goes to stdout with ExitOk.
    if (args.contains(QLatin1String("--help")) || args.value(0) == QLatin1String("-h") ||
        args.value(0) == QLatin1String("help")) {
        std::fputs(HelpText().toUtf8().constData(), stdout);
        return ExitOk;
    }
    if (args.isEmpty())
        return usageError(QStringLiteral("no command given"));
    // The command word is removed so that each handler receives only its own arguments.
    const QString command = args.takeFirst();
    try {
        return run(command, args);
    } catch (const UsageError &e) {
        return usageError(e.message);
    } catch (const std::exception &e) {
        PrintError(QStringLiteral("tabrix-cli: ") + QString::fromLocal8Bit(e.what()));
        return ExitFailed;
    }
}
