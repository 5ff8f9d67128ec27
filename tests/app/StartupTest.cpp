/*
 * Shows the main window, waits until it is exposed, checks its object name, title and hidden grid,
 * then expects close() to accept.
 */
#include "MainWindow.h"

#include <QApplication>
#include <QtTest>

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void showsAndClosesCleanly() {
        tabrix::MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.objectName(), QStringLiteral("Tfrm_Main"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Celvarion 3"));
        QVERIFY(!w.document().gridShown);
        QVERIFY(w.close());
    }
};

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
