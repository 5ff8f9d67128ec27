#pragma once

// A main window with its own settings folder and a scripted port, driven through real key,
// mouse, wheel and input-method events sent where the desktop would send them.

#include "CellEditor.h"
#include "CsvGrid.h"
#include "GridController.h"
#include "MainWindow.h"
#include "core/FileCommands.h"
#include "support/ScriptedPort.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace tabrix::test {

struct GridHarness {
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> w;
    ScriptedPort port;

    /// Starts the window with `ini` as its settings file and waits until it is active.
    void start(const QByteArray &ini = {}) {
        QFile f(dir.filePath(QStringLiteral("tabrix.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini);
        f.close();
        MainWindowOptions o;
        o.settingsDir = dir.path();
        w = std::make_unique<MainWindow>(o);
        w->setPort(&port);
        w->resize(640, 480);
        bool done = false;
        QObject::connect(w.get(), &MainWindow::startupDone, w.get(), [&done] { done = true; });
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_VERIFY(done);
    }

    /// A new shown table of cols x rows data cells, cell (c, r) holding "c-r" when `texts`.
    void newTable(Index cols, Index rows, bool texts = true) {
        Document &d = doc();
        NewTable(d, cols, rows, w->look(), w->port());
        if (texts)
            for (Index r = 1; r <= rows; ++r)
                for (Index c = 1; c <= cols; ++c)
                    d.table.setCell(c, r, QStringLiteral("%1-%2").arg(c).arg(r));
        // The first step holds the filled table.
        d.undo.clear();
        d.undo.takeSnapshot(true, d.table, w->look());
        d.undo.saveSelection(true, d.sel);
        w->refreshView();
        grid()->setFocus();
        settle();
    }

    Document &doc() { return w->document(); }
    CsvGrid *grid() { return w->grid(); }
    QWidget *view() { return grid()->viewport(); }
    QLineEdit *editBar() { return w->editBar(); }
    QString cell(Index c, Index r) { return doc().table.cellText(c, r); }
    GridCell current() { return {doc().sel.col, doc().sel.row}; }
    QAction *act(Cmd id) { return w->commands().action(id); }
    bool enabled(Cmd id) {
        w->commands().updateNow();
        return act(id)->isEnabled();
    }
    void trigger(Cmd id) {
        QVERIFY2(enabled(id), qPrintable(act(id)->objectName()));
        act(id)->trigger();
        settle();
    }

    /// Lets queued calls (caret placement, selection count) and posted keys run.
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QPoint center(Index c, Index r) { return grid()->cellRect(c, r).center(); }

    // Keys go to the widget that has the focus, as the desktop sends them.
    QWidget *focus() { return QApplication::focusWidget(); }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(focus(), Qt::Key(k), mods);
        settle();
    }
    void type(const QString &text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, ch.isLetterOrNumber() ? ch.toUpper().unicode() : 0,
                            Qt::NoModifier, QString(ch));
            QApplication::sendEvent(focus(), &press);
            settle();
        }
    }

    void click(Index c, Index r, Qt::MouseButton b = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mouseClick(view(), b, mods, center(c, r));
        settle();
    }
    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton b, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent e(type, pos, view()->mapToGlobal(pos), b, held, mods);
        QApplication::sendEvent(view(), &e);
        settle();
    }
    void doubleClick(QPoint pos) {
        mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
        mouse(QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    }
    /// One wheel notch at (col, row); down when `down`.
    void wheel(bool down, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QPoint pos = view()->rect().center();
        QWheelEvent e(pos, view()->mapToGlobal(pos), QPoint(), QPoint(0, down ? -120 : 120),
                      Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view(), &e);
        settle();
    }
    void inputMethod(const QString &preedit, const QString &commit = {}) {
        QInputMethodEvent e(preedit, {});
        if (!commit.isEmpty())
            e.setCommitString(commit);
        QApplication::sendEvent(focus(), &e);
        settle();
    }

    QImage shot() { return view()->grab().toImage(); }
};

}  // namespace tabrix::test
