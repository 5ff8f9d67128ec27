/*
 * Plays the user interface in tests. Every UserPort callback appends what it was given to a public
 * record, then answers from a public queue or, when that queue is empty, from a fixed default.
 * Tests fill the queues before running the code under test and read the records afterwards. Each
 * queue entry is used once and in order, and the records only grow.
 */
#pragma once

#include "core/UserPort.h"

#include <QString>

#include <deque>
#include <optional>
#include <vector>

namespace tabrix::test {

/// A user-interface port that answers from a script and records everything it was told.
class ScriptedPort : public UserPort {
public:
    // One recorded call of message, kept with all of its arguments.
    struct Message {
        QString text;
        MessageKind kind;
        Buttons buttons;
        Sound sound;
    };

    // Script: answers are taken in order; when a queue is empty the defaults below apply.
    std::deque<Answer> answers;  ///< default: Yes / Ok
    std::deque<std::optional<OpenCharSetChoice>>
        openChoices;  ///< nullopt = cancel; default: keep preselection
    // An entry of nullopt means cancel; with the queue empty, the preselection is accepted as
    // shown.
    std::deque<std::optional<SaveFormatChoice>> saveChoices;
    std::deque<std::optional<QString>> passwords;  ///< default: cancel
    // For example, 2 makes the first two polls return false and every later one true; a negative
    // value never cancels.
    int cancelAfterPolls = -1;  ///< pollCancel() turns true after this many polls

    // Record.
    std::vector<Message> messages;
    std::vector<OpenCharSetChoice> openAsked;  ///< preselections shown
    std::vector<SaveFormatChoice> saveAsked;
    std::vector<std::pair<QString, QString>> passwordAsked;
    std::vector<QString> statusTexts;
    struct Progress {
        QString title, detail;
        std::int64_t maximum;
    };
    std::vector<Progress> progressShown;
    int progressBegun = 0;
    std::vector<std::int64_t> progressPositions;
    int progressEnded = 0;
    int polls = 0;
    std::vector<bool> busyChanges;

    // Records the message, then returns the next scripted answer; with none left, a message with
    // only an Ok button gets Ok and any other gets Yes.
    Answer message(const QString &text, MessageKind kind, Buttons buttons, Sound sound) override {
        messages.push_back({text, kind, buttons, sound});
        if (!answers.empty()) {
            const Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
    bool chooseOpenCharSet(OpenCharSetChoice &choice) override {
        // The preselection is recorded before it may be overwritten, so openAsked shows what the
        // user would have seen; a nullopt entry is consumed and cancels.
        openAsked.push_back(choice);
        if (openChoices.empty())
            return true;
        auto next = openChoices.front();
        openChoices.pop_front();
        if (!next)
            return false;
        choice = *next;
        return true;
    }
    bool chooseSaveFormat(SaveFormatChoice &choice) override {
        // Follows the same rules as chooseOpenCharSet: record first, accept unchanged on an empty
        // queue, cancel on nullopt.
        saveAsked.push_back(choice);
        if (saveChoices.empty())
            return true;
        auto next = saveChoices.front();
        saveChoices.pop_front();
        if (!next)
            return false;
        choice = *next;
        return true;
    }
    std::optional<QString> askPassword(const QString &label1, const QString &label2) override {
        passwordAsked.emplace_back(label1, label2);
        // An empty queue and a nullopt entry both cancel; the nullopt is consumed so that the next
        // ask reads the following entry.
        if (passwords.empty() || !passwords.front()) {
            if (!passwords.empty())
                passwords.pop_front();
            return std::nullopt;
        }
        const QString text = *passwords.front();
        passwords.pop_front();
        return text;
    }
    void progressBegin(const QString &title, const QString &detail, std::int64_t maximum) override {
        progressShown.push_back({title, detail, maximum});
        ++progressBegun;
    }
    void progressSet(std::int64_t position) override { progressPositions.push_back(position); }
    void progressEnd() override { ++progressEnded; }
    bool pollCancel() override {
        ++polls;
        // polls counts every call, including those made after cancelling has started.
        return cancelAfterPolls >= 0 && polls > cancelAfterPolls;
    }
    void statusText(const QString &text) override { statusTexts.push_back(text); }
    void setBusy(bool busy) override { busyChanges.push_back(busy); }

    /// Texts of all recorded messages, in order.
    std::vector<QString> texts() const {
        std::vector<QString> t;
        for (const auto &m : messages)
            t.push_back(m.text);
        return t;
    }
};

}  // namespace tabrix::test
