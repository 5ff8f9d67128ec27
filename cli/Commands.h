#pragma once

#include <QStringList>

namespace tabrix::cli {

/// Exit status of a command: 0 done, 1 refused or failed (the message is on standard error),
/// 2 a usage error.
enum ExitCode { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

/// The commands; `args` are the arguments after the command name. They throw UsageError.
int RunRead(const QStringList &args);
int RunWrite(const QStringList &args);
int RunConvert(const QStringList &args);
int RunInfo(const QStringList &args);

/// The help text, in Japanese and English.
QString HelpText();

}  // namespace tabrix::cli
