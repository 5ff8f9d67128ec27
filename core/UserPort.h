#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace tabrix {

/// Kind of box a message is shown in.
enum class MessageKind { Information, Warning, Error, Question };

/// System sound that precedes a message.
enum class Sound { None, Exclamation, Asterisk, Hand };

enum class Buttons { Ok, YesNo, YesNoCancel, YesCancel, YesCancelIgnore };
enum class Answer { Ok, Yes, No, Cancel, Ignore };

/// Answers of the character-set question on opening.
struct OpenCharSetChoice {
    int charSet = 0;     ///< 0 Shift-JIS .. 5 UTF-8
    int delimiter = 0;   ///< 0 comma and tab, 1 comma only, 2 tab only
    bool fixed = false;  ///< "do not ask again"
};

/// Answers of the save-format question.
struct SaveFormatChoice {
    int format = 0;  ///< 0 CSV, 1 SDF, 2 tab CSV type, 3 tab SDF type
    int charSet = 0;
    int newline = 0;  ///< 0 CR LF, 1 LF
    bool delEndOfKugiri = false;
    bool fixed = false;
};

/// Everything the engine needs to ask or tell the user goes through this port. The program
/// answers with dialogs and message boxes, the command line from its options, tests from a
/// script that records every message.
class UserPort {
public:
    virtual ~UserPort() = default;

    /// Sounds `sound`, shows `text` in a box of `kind` with `buttons` and returns the answer.
    virtual Answer message(const QString &text, MessageKind kind, Buttons buttons, Sound sound) = 0;

    /// The character-set and delimiter question; `choice` holds the preselection on entry.
    /// Returns false when the user cancelled.
    virtual bool chooseOpenCharSet(OpenCharSetChoice &choice) = 0;

    /// The save-format question; `choice` holds the preselection on entry. False = cancelled.
    virtual bool chooseSaveFormat(SaveFormatChoice &choice) = 0;

    /// The password question with its two label texts; nothing when cancelled.
    virtual std::optional<QString> askPassword(const QString &label1, const QString &label2) = 0;

    /// Progress of a long operation with a cancel button: `title` is the operation, `detail`
    /// what it works on (a path), `maximum` the total in the operation's own units.
    virtual void progressBegin(const QString &title, const QString &detail, std::int64_t maximum) {}
    virtual void progressSet(std::int64_t position) {}
    virtual void progressEnd() {}

    /// Called often during long work: lets the user act (the program processes pending events,
    /// throttled by time) and tells whether cancelling was requested.
    virtual bool pollCancel() { return false; }

    /// Text of status panel 0 (empty clears it) and the busy cursor around long work.
    virtual void statusText(const QString &text) {}
    virtual void setBusy(bool busy) {}
};

/// The application's standard error box: a platform error (a file that cannot be created, a
/// number that cannot be converted) shown with its text in an error box after the hand sound.
inline void ReportPlatformError(UserPort &port, const QString &text) {
    port.message(text, MessageKind::Error, Buttons::Ok, Sound::Hand);
}

}  // namespace tabrix
