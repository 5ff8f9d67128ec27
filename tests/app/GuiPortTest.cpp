// The program's user port: message boxes, dialogs through the port, progress and cancelling.

#include "GuiPort.h"
#include "core/CharSet.h"
#include "dialogs/BusyDialog.h"
#include "dialogs/FileOpeningDialog.h"
#include "dialogs/SaveFormatDialog.h"

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <functional>

using namespace tabrix;

namespace {

/// Runs `act` on the modal window once it is up (boxes and dialogs block in exec()).
void whenModal(std::function<void(QWidget *)> act) {
    // Reschedules itself on a zero timer until a modal widget is active. The timer fires inside
    // the nested loop of exec(), so `act` runs while the box blocks the caller. There is no retry
    // limit.
    QTimer::singleShot(0, qApp, [act] {
        if (QWidget *w = QApplication::activeModalWidget())
            act(w);
        else
            whenModal(act);
    });
}

// Matches the exact text, including any & mnemonic. qFatal ends the whole run when no button
// matches, so callers never get a null pointer.
QPushButton *buttonWithText(QWidget *w, const QString &text) {
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    qFatal("no button");
}

/// Polls until `done` or a generous safety bound, so that a fault fails instead of hanging.
template <class Pred>
bool pollUntil(GuiPort &port, Pred done) {
    QElapsedTimer safety;
    safety.start();
    // 20000 ms is the bound. done() is asked once more afterwards, so running out of time returns
    // false instead of hanging.
    while (!done() && safety.elapsed() < 20000)
        port.pollCancel();
    return done();
}

}  // namespace

class GuiPortTest : public QObject {
    Q_OBJECT
private slots:
    void throttleReadsTheClockRarelyWhenCallsAreCheap() {
        std::int64_t now = 0;
        int reads = 0;
        // The clock callback counts its reads. With time stuck at 0 and an interval of 100, 100000
        // calls must read the clock fewer than 200 times and never report due.
        PollThrottle throttle(100, [&] {
            ++reads;
            return now;
        });
        reads = 0;
        int due = 0;
        for (int i = 0; i < 100000; ++i)
            due += throttle.due();
        QCOMPARE(due, 0);
        QVERIFY2(reads < 200, qPrintable(QString::number(reads)));
        // Once time reaches 100, due() must fire within 1024 calls. It then stays off for the rest
        // of that interval, because the clock does not move again.
        now = 100;
        int calls = 0;
        while (!throttle.due())
            ++calls;
        QVERIFY(calls <= 1024);
        for (int i = 0; i < 100000; ++i)
            due += throttle.due();
        QCOMPARE(due, 0);  // once per interval
    }

    void throttleRunsOncePerIntervalWhenCallsAreSlow() {
        std::int64_t now = 0;
        // Every call advances the clock by 20 ms, so 100 calls span 2000 ms and due() fires 20
        // times, once per 100 ms.
        PollThrottle throttle(100, [&] { return now; });
        int due = 0;
        for (int i = 0; i < 100; ++i) {
            now += 20;  // every call takes 20 ms
            due += throttle.due();
        }
        QCOMPARE(due, 20);  // 2000 ms of work: every 100 ms
    }

    void messageBox() {
        QWidget window;
        GuiPort port(&window);
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        // The box's state is copied inside the callback because the box is gone once message()
        // returns.
        whenModal([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            buttonWithText(box, QStringLiteral("いいえ(&N)"))->click();
        });
        // The text is given with \r\n. The test expects the box to show \n and to take its title
        // from the leading words of the first line.
        const Answer a =
            port.message(QStringLiteral("Celvarion 3 保存確認\r\n\r\n<b>x</b>を保存しますか？"),
                         MessageKind::Warning, Buttons::YesNoCancel, Sound::Exclamation);
        QCOMPARE(a, Answer::No);
        QCOMPARE(port.lastSound(), Sound::Exclamation);
        QCOMPARE(title, QStringLiteral("Celvarion 3"));
        QCOMPARE(text, QStringLiteral("Celvarion 3 保存確認\n\n<b>x</b>を保存しますか？"));
        QCOMPARE(icon, QMessageBox::Warning);
        // Both lists are sorted because QMessageBox orders its buttons by the platform's layout.
        buttons.sort();
        QStringList expected{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)"),
                             QStringLiteral("キャンセル")};
        expected.sort();
        QCOMPARE(buttons, expected);

        // Escape on a Yes/Cancel/Ignore box answers Cancel, and Sound::None is recorded as the
        // last sound.
        whenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        QCOMPARE(port.message(QStringLiteral("x"), MessageKind::Error, Buttons::YesCancelIgnore,
                              Sound::None),
                 Answer::Cancel);
        QCOMPARE(port.lastSound(), Sound::None);
    }

    void saveFormatThroughThePort() {
        QWidget window;
        GuiPort port(&window);
        whenModal([](QWidget *w) {
            QVERIFY(qobject_cast<Tfrm_SaveFormat *>(w));
            // The list row index is the character-set value itself. The newline comes back as 1,
            // although the choice went in with 0.
            w->findChild<QListWidget *>(QStringLiteral("lib_CharSet"))->setCurrentRow(CharSetEuc);
            buttonWithText(w, QStringLiteral("OK"))->click();
        });
        SaveFormatChoice choice{2, 0, 0, false, false};
        QVERIFY(port.chooseSaveFormat(choice));
        QCOMPARE(choice.format, 2);
        QCOMPARE(choice.charSet, int(CharSetEuc));
        QCOMPARE(choice.newline, 1);

        whenModal([](QWidget *w) { buttonWithText(w, QStringLiteral("キャンセル"))->click(); });
        QVERIFY(!port.chooseSaveFormat(choice));
    }

    void pollLetsEventsRun() {
        // A port with no window. pollCancel() runs pending events, so the zero timer fires during
        // the poll.
        GuiPort port(nullptr);
        bool fired = false;
        QTimer::singleShot(0, this, [&fired] { fired = true; });
        QVERIFY(pollUntil(port, [&] { return fired; }));
        QVERIFY(!port.pollCancel());
    }

    void busyWindowCancels() {
        QWidget window;
        window.show();
        GuiPort port(&window);
        // An empty file name and a size of 0 give the busy window, not the file-opening window.
        port.progressBegin(QStringLiteral("ソート処理中"), {}, 0);
        auto *busy = qobject_cast<Tfrm_Busy *>(port.progressWindow());
        QVERIFY(busy && busy->isVisible());
        QCOMPARE(busy->findChild<QLabel *>(QStringLiteral("lbl_Caption"))->text(),
                 QStringLiteral("ソート処理中"));

        // The click arrives while the work polls.
        QTimer::singleShot(0, busy, [busy] {
            QTest::mouseClick(busy->findChild<QPushButton *>(QStringLiteral("btn_Cancel")),
                              Qt::LeftButton);
        });
        // The loop ends at the first poll that reports the cancel request made by the click.
        QVERIFY(pollUntil(port, [&] { return port.pollCancel(); }));
        QVERIFY(port.pollCancel());  // stays requested until the operation asks

        // The operation's question answers the request: after "No" the work goes on.
        whenModal([](QWidget *w) { buttonWithText(w, QStringLiteral("いいえ(&N)"))->click(); });
        QCOMPARE(port.message(QStringLiteral("ソート処理を中断します。"), MessageKind::Question,
                              Buttons::YesNo, Sound::None),
                 Answer::No);
        // Answering the operation's question with No clears the pending request.
        QVERIFY(!port.pollCancel());

        port.requestCancel();  // Esc in the main window
        QVERIFY(port.pollCancel());
        port.progressEnd();
        QVERIFY(!port.progressWindow());
        port.setBusy(true);  // the next operation starts clean
        QVERIFY(!port.pollCancel());
        port.setBusy(false);
    }

    void fileOpeningWindow() {
        QWidget window;
        GuiPort port(&window);
        // 5 GiB is beyond what an int holds, while QProgressBar takes int values. Setting the full
        // size must still fill the bar.
        const std::int64_t size = std::int64_t(5) << 30;
        port.progressBegin(Tfrm_FileOpening::caption(), QStringLiteral("/tmp/大きな表.csv"), size);
        auto *opening = qobject_cast<Tfrm_FileOpening *>(port.progressWindow());
        QVERIFY(opening);
        QCOMPARE(opening->findChild<QLabel *>(QStringLiteral("lbl_FileName"))->text(),
                 QStringLiteral("/tmp/大きな表.csv"));
        auto *bar = opening->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
        port.progressSet(size);
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(opening, Qt::Key_Escape);
        QVERIFY(port.pollCancel());
        QVERIFY(opening->isVisible());  // closed by the reader, not by the key
        port.progressEnd();
    }
};

QTEST_MAIN(GuiPortTest)
#include "GuiPortTest.moc"
