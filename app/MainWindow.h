#pragma once

#include "CommandRegistry.h"
#include "MenuBuilder.h"
#include "core/Document.h"

#include <QMainWindow>

namespace tabrix {

/// The main window `Tfrm_Main`: owns the document and coordinates the commands.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    Document &document() { return m_doc; }
    CommandRegistry &commands() { return *m_commands; }
    MenuBuilder &menus() { return *m_menus; }

private:
    Document m_doc;
    CommandRegistry *m_commands;  // owned by this window as its child
    MenuBuilder *m_menus;         // likewise
};

}  // namespace tabrix
