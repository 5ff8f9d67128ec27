#pragma once

#include "core/Document.h"

#include <QMainWindow>

namespace tabrix {

/// The main window `Tfrm_Main`: owns the document and coordinates the commands.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    Document &document() { return m_doc; }

private:
    Document m_doc;
};

}  // namespace tabrix
