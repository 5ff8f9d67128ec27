/*
 * Asks for the save format, character set, newline code and two switches, and returns them as a
 * SaveFormatChoice. The newline box depends on the character set. charSetChanged runs on each
 * change of the character-set row and at the end of setChoice. It forces LF and disables the box
 * for EUC-JP and ISO-2022-JP, and otherwise restores m_nlCodeFormat, the newline code from the
 * last setChoice. A double-click in either list acts like OK.
 */
#include "SaveFormatDialog.h"

#include "core/CharSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tabrix {

namespace {
// Index of "LFのみ" in the newline box; index 0 is CR+LF.
constexpr int kNewlineLf = 1;

/// EUC-JP and ISO-2022-JP rows are always written with LF.
bool newlineFixedToLf(int charSet) {
    return charSet == CharSetEuc || charSet == CharSetJis;
}

QLabel *buddyLabel(const QString &caption, QWidget *buddy) {
    auto *label = new QLabel(caption);
    label->setBuddy(buddy);
    return label;
}
}  // namespace

Tfrm_SaveFormat::Tfrm_SaveFormat(QWidget *parent)
    : DialogBase(parent),
      m_format(new QListWidget),
      m_charSet(new QListWidget),
      m_newline(new QComboBox),
      m_delEnd(new QCheckBox(QStringLiteral("行末・未入力セルの区切り文字を出力しない(&L)"))),
      m_fixed(new QCheckBox(QStringLiteral(
          "今後は確認しない（常に指定の形式、文字コード、区切りの有無で保存）(&N)"))) {
    setObjectName(QStringLiteral("Tfrm_SaveFormat"));
    setWindowTitle(QStringLiteral("Celvarion - 保存形式の確認"));

    m_format->setObjectName(QStringLiteral("lib_SaveFormat"));
    m_format->addItems({QStringLiteral("CSV形式"), QStringLiteral("SDF形式"),
                        QStringLiteral("タブ区切り（CSV型）"),
                        QStringLiteral("タブ区切り（SDF型）")});
    m_charSet->setObjectName(QStringLiteral("lib_CharSet"));
    FillCharSetList(m_charSet);
    // Each list is fitted after it is filled, the format list to its four rows and the
    // character-set list to its entries.
    FitListToRows(m_format);
    FitListToRows(m_charSet);
    m_newline->setObjectName(QStringLiteral("cob_NL"));
    m_newline->addItems({QStringLiteral("CR+LF"), QStringLiteral("LFのみ")});
    m_delEnd->setObjectName(QStringLiteral("chb_DelEndOfKugiri"));
    m_fixed->setObjectName(QStringLiteral("chb_FixedCharSet"));

    auto *grid = new QGridLayout;
    grid->addWidget(buddyLabel(QStringLiteral("保存形式(&S)"), m_format), 0, 0);
    grid->addWidget(buddyLabel(QStringLiteral("文字コード(&C)"), m_charSet), 0, 1);
    grid->addWidget(m_format, 1, 0, Qt::AlignTop);
    grid->addWidget(m_charSet, 1, 1, Qt::AlignTop);
    auto *nlRow = new QHBoxLayout;
    nlRow->addWidget(buddyLabel(QStringLiteral("改行コード(&K)"), m_newline));
    nlRow->addWidget(m_newline);
    nlRow->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(nlRow);
    layout->addWidget(m_delEnd);
    layout->addWidget(m_fixed);
    layout->addWidget(new QLabel(
        QStringLiteral("［設定］メニューの「ファイル」タブで確認するように変更できます。")));
    layout->addLayout(buttonRow());

    connect(m_format, &QListWidget::itemDoubleClicked, this, &Tfrm_SaveFormat::tryAccept);
    connect(m_charSet, &QListWidget::itemDoubleClicked, this, &Tfrm_SaveFormat::tryAccept);
    connect(m_charSet, &QListWidget::currentRowChanged, this, &Tfrm_SaveFormat::charSetChanged);
    setChoice({});
    m_format->setFocus();
}

void Tfrm_SaveFormat::setChoice(const SaveFormatChoice &choice) {
    // The requested newline is kept apart from the box because the box shows LF while a fixed-LF
    // set is chosen. For example, with CR+LF stored, choosing EUC-JP shows LF, and choosing
    // another set afterwards brings back CR+LF.
    m_nlCodeFormat = std::clamp(choice.newline, 0, kNewlineLf);
    m_format->setCurrentRow(std::clamp(choice.format, 0, m_format->count() - 1));
    m_charSet->setCurrentRow(std::clamp(choice.charSet, 0, kCharSetCount - 1));
    m_delEnd->setChecked(choice.delEndOfKugiri);
    m_fixed->setChecked(choice.fixed);
    // setCurrentRow emits currentRowChanged only when the row actually changes, so this explicit
    // call makes the box match even when the row was already selected.
    charSetChanged();
}

SaveFormatChoice Tfrm_SaveFormat::choice() const {
    // The newline is read from the box, so with a fixed-LF set it is LF even when CR+LF was
    // stored.
    return {m_format->currentRow(), m_charSet->currentRow(), m_newline->currentIndex(),
            m_delEnd->isChecked(), m_fixed->isChecked()};
}

void Tfrm_SaveFormat::charSetChanged() {
    const bool fixedLf = newlineFixedToLf(m_charSet->currentRow());
    m_newline->setCurrentIndex(fixedLf ? kNewlineLf : m_nlCodeFormat);
    m_newline->setEnabled(!fixedLf);
}

}  // namespace tabrix
