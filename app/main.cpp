#include "MainWindow.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("celvarion3"));
    tabrix::MainWindow window;
    window.show();
    return app.exec();
}
