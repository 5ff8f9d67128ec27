/*
 * Answers the core's user-interface calls without asking: text goes to standard error, a question
 * gets the declining answer, and the password is the one given.
 */
#include "CliPort.h"

#include <cstdio>

namespace tabrix::cli {

void PrintError(const QString &text) {
    QString t = text;
    // CRLF is turned into LF for the terminal.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fprintf(stderr, "%s\n", t.toUtf8().constData());
}

Answer CliPort::message(const QString &text, MessageKind, Buttons buttons, Sound) {
    PrintError(text);
    switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::YesNo:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

std::optional<QString> CliPort::askPassword(const QString &label1, const QString &label2) {
    // Only a missing password is reported.
    if (!m_password)
        PrintError(label1 + QLatin1Char('\n') + label2 + QStringLiteral(" (") + m_passwordOption +
                   QLatin1Char(')'));
    return m_password;
}

}  // namespace tabrix::cli
