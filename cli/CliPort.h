#pragma once

#include "core/UserPort.h"

#include <optional>

namespace tabrix::cli {

/// The command line's user-interface port: it never asks. Every message goes to standard error;
/// a question is answered No (or Cancel), the password is the one given on the command line.
class CliPort : public UserPort {
public:
    /// `password` answers the password question; `passwordOption` names the option that gives
    /// it, for the message when it is missing.
    explicit CliPort(std::optional<QString> password = std::nullopt,
                     QString passwordOption = QStringLiteral("--password"))
        : m_password(std::move(password)), m_passwordOption(std::move(passwordOption)) {}

    Answer message(const QString &text, MessageKind kind, Buttons buttons, Sound sound) override;
    bool chooseOpenCharSet(OpenCharSetChoice &) override { return false; }
    bool chooseSaveFormat(SaveFormatChoice &) override { return false; }
    std::optional<QString> askPassword(const QString &label1, const QString &label2) override;

private:
    std::optional<QString> m_password;
    QString m_passwordOption;
};

/// Writes a line of text to standard error, line ends as the terminal expects them.
void PrintError(const QString &text);

}  // namespace tabrix::cli
