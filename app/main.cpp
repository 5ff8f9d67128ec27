/*
 * Starts the Qt application, gives the main window every command-line argument after the program
 * name, and runs the event loop.
 */
#include "MainWindow.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("celvarion3"));
    tabrix::MainWindowOptions options;
    options.args = QApplication::arguments().mid(1);
    tabrix::MainWindow window(options);
    window.show();
    return app.exec();
}
