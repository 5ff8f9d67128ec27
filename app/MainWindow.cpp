#include "MainWindow.h"

namespace tabrix {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Tfrm_Main"));
    setWindowTitle(QStringLiteral("Celvarion 3"));
    resize(800, 600);
    m_doc.resetTable();
}

}  // namespace tabrix
