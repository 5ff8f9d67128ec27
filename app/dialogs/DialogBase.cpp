/*
 * Builds the shared OK, cancel and help button row and sends OK through checksPass, so a subclass
 * that overrides the check keeps its dialog open until its input passes. refuse lets each check
 * report, refocus and fail in one call. The two list helpers fill and size the character-set lists
 * that several dialogs share.
 */
#include "DialogBase.h"

#include "core/CharSet.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace tabrix {

namespace {
QPushButton *addButton(QHBoxLayout *row, const QString &name, const QString &caption) {
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    row->addWidget(b);
    return b;
}
}  // namespace

DialogBase::DialogBase(QWidget *parent) : QDialog(parent), m_buttons(new QHBoxLayout) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The leading stretch pushes the three buttons to the right edge.
    m_buttons->addStretch(1);
    QPushButton *ok = addButton(m_buttons, QStringLiteral("btn_OK"), QStringLiteral("OK"));
    QPushButton *cancel =
        addButton(m_buttons, QStringLiteral("btn_Cancel"), QStringLiteral("キャンセル"));
    QPushButton *help =
        addButton(m_buttons, QStringLiteral("btn_Help"), QStringLiteral("ヘルプ(&H)"));
    // OK is the default button, so Enter in a field also goes through tryAccept and its checks.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &DialogBase::tryAccept);
    connect(cancel, &QPushButton::clicked, this, &DialogBase::reject);
    connect(help, &QPushButton::clicked, this, &DialogBase::helpRequested);
}

void DialogBase::tryAccept() {
    if (checksPass())
        accept();
}

bool DialogBase::refuse(UserPort &port, QLineEdit *field, const QString &text, Sound sound,
                        bool select) {
    port.message(text, MessageKind::Information, Buttons::Ok, sound);
    field->setFocus();
    if (select)
        field->selectAll();
    // Always false, so a check can end with return refuse(...).
    return false;
}

void FillCharSetList(QListWidget *list) {
    for (int i = 0; i < kCharSetCount; ++i)
        list->addItem(CharSetName(i));
}

void FitListToRows(QListWidget *list) {
    // Height is row 0's size hint times the row count plus both frame edges, which assumes every
    // row is as tall as row 0; for example 6 rows of 18 px with a 1 px frame give 110.
    list->setFixedHeight(list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth());
}

}  // namespace tabrix
