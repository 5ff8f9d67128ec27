/*
 * Asks which character set and delimiter mode a file should be read with, and whether to stop
 * asking. setChoice loads a stored choice and clamps any out-of-range value; choice() returns the
 * three widget states as they are when it is read. The constructor calls setChoice with a
 * default-constructed choice, so the widgets start from its defaults. A double-click in the
 * character-set list acts like OK.
 */
#include "OpenCharSetDialog.h"

#include "core/CharSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tabrix {

Tfrm_OpenCharSet::Tfrm_OpenCharSet(QWidget *parent)
    : DialogBase(parent),
      m_charSet(new QListWidget),
      m_delimiter(new QComboBox),
      m_fixed(
          new QCheckBox(QStringLiteral("今後は確認しない（常に指定の文字コードで読み込む）(&N)"))) {
    setObjectName(QStringLiteral("Tfrm_OpenCharSet"));
    setWindowTitle(QStringLiteral("Celvarion - 文字コード等の確認"));

    m_charSet->setObjectName(QStringLiteral("lib_CharSet"));
    FillCharSetList(m_charSet);
    // The list is fitted after it is filled because the height is computed from the current row
    // count.
    FitListToRows(m_charSet);
    m_delimiter->setObjectName(QStringLiteral("cob_Delimiter"));
    m_delimiter->addItems({QStringLiteral("カンマ＋タブ文字"), QStringLiteral("カンマのみ"),
                           QStringLiteral("タブ文字のみ")});
    m_fixed->setObjectName(QStringLiteral("chb_FixedCharSet"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("文字コード(&C)"), m_charSet);
    form->addRow(QStringLiteral("区切り文字(&D)"), m_delimiter);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_fixed);
    layout->addWidget(new QLabel(
        QStringLiteral("［設定］メニューの「ファイル」タブで確認するように変更できます。")));
    layout->addLayout(buttonRow());

    // A double-click calls tryAccept rather than accept, so the DialogBase checks still decide.
    connect(m_charSet, &QListWidget::itemDoubleClicked, this, &Tfrm_OpenCharSet::tryAccept);
    setChoice({});
    // Focus starts on the list so the arrow keys change the character set at once.
    m_charSet->setFocus();
}

void Tfrm_OpenCharSet::setChoice(const OpenCharSetChoice &choice) {
    // Settings edited by hand can be out of range; the dialog always offers a valid choice.
    m_charSet->setCurrentRow(std::clamp(choice.charSet, 0, kCharSetCount - 1));
    // The upper bound is count minus 1, which is 2 for the three entries; a stored 7 therefore
    // selects "タブ文字のみ".
    m_delimiter->setCurrentIndex(std::clamp(choice.delimiter, 0, m_delimiter->count() - 1));
    m_fixed->setChecked(choice.fixed);
}

OpenCharSetChoice Tfrm_OpenCharSet::choice() const {
    return {m_charSet->currentRow(), m_delimiter->currentIndex(), m_fixed->isChecked()};
}

}  // namespace tabrix
