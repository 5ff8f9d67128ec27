#include "MainWindow.h"

namespace tabrix {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent),
      m_commands(new CommandRegistry(this)),
      m_menus(new MenuBuilder(this, *m_commands)) {
    setObjectName(QStringLiteral("Tfrm_Main"));
    setWindowTitle(QStringLiteral("Celvarion 3"));
    resize(800, 600);
    m_doc.resetTable();
}

}  // namespace tabrix
