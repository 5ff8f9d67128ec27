/*
 * Formats facts about the open file into a read-only dialog and turns its one editable box back
 * into a SaveLock value. FileSizeText, FileStatusText and SaveLockAfter are free functions, so the
 * formatting and the lock rule work without widgets. The constructor uses the first two to fill
 * its fields, and saveLock() applies the third to the starting value and the checkbox state. Each
 * read-only field comes from infoField, which makes the dialog the field's event filter so that a
 * double-click selects the whole text.
 */
#include "FileInfoDialog.h"

#include "core/CharSet.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>

namespace tabrix {

namespace {
// Of the SaveLock values the dialog handles, 1 is the switch the checkbox controls and 9 is a
// value the dialog never changes.
constexpr int kSaveLockOff = 1;
constexpr int kSaveLockForced = 9;
}  // namespace

QString FileSizeText(std::int64_t bytes) {
    QString digits = QString::number(bytes < 0 ? -bytes : bytes);
    // Commas are inserted from the right every three digits while at least one digit stays in
    // front: "1234567" gets a comma at 4 and then at 1, giving "1,234,567", while "123" gets none.
    // The sign is removed first so that it is never grouped.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    if (bytes < 0)
        digits.prepend(u'-');
    return digits + QStringLiteral(" バイト");
}

QString FileStatusText(bool readOnly, int saveLock, bool encrypted) {
    QStringList items;
    if (readOnly)
        items << QStringLiteral("読み取り専用");
    if (saveLock == kSaveLockForced)
        items << QStringLiteral("強制保存不可属性");
    if (encrypted)
        items << QStringLiteral("暗号化");
    // With no item applying, the status label stays empty.
    if (items.isEmpty())
        return {};
    return u'（' + items.join(u'／') + u'）';
}

int SaveLockAfter(int saveLock, bool impossibleSave) {
    // A forced lock is kept whatever the box says; every other value, even one that is neither 0
    // nor 1, becomes 1 or 0 from the box alone.
    if (saveLock == kSaveLockForced)
        return saveLock;
    return impossibleSave ? kSaveLockOff : 0;
}

Tfrm_OpenFileInf::Tfrm_OpenFileInf(const OpenFileInfo &info, QWidget *parent)
    : DialogBase(parent),
      m_saveLock(info.saveLock),
      m_impossibleSave(new QCheckBox(QStringLiteral("保存不可にする(&N)"))) {
    setObjectName(QStringLiteral("Tfrm_OpenFileInf"));
    setWindowTitle(QStringLiteral("現在のファイル情報"));

    QLineEdit *path = infoField("edt_Path", info.path);
    // The cursor goes one before the end of the path so that the end of a long path is in view;
    // std::max keeps it at 0 for an empty path.
    path->setCursorPosition(std::max<int>(0, static_cast<int>(info.path.size()) - 1));
    auto *status = new QLabel(FileStatusText(info.readOnly, info.saveLock, info.encrypted));
    status->setObjectName(QStringLiteral("lbl_FileStatus"));
    m_impossibleSave->setObjectName(QStringLiteral("chb_ImpossibleSave"));
    // The box is checked for both 1 and 9 but disabled for 9, so for a forced lock its state
    // cannot change the result.
    m_impossibleSave->setChecked(info.saveLock == kSaveLockOff || info.saveLock == kSaveLockForced);
    m_impossibleSave->setEnabled(info.saveLock != kSaveLockForced);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("［フルパス］"), path);
    form->addRow(QStringLiteral("［文字コード形式］"),
                 infoField("edt_CharSet", CharSetName(info.charSet)));
    form->addRow(QStringLiteral("［ファイルサイズ］"),
                 infoField("edt_Size", FileSizeText(info.size)));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(status);
    layout->addWidget(m_impossibleSave);
    layout->addLayout(buttonRow());
    setMinimumWidth(480);
}

int Tfrm_OpenFileInf::saveLock() const {
    return SaveLockAfter(m_saveLock, m_impossibleSave->isChecked());
}

QLineEdit *Tfrm_OpenFileInf::infoField(const char *name, const QString &text) {
    auto *edit = new QLineEdit(text);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setToolTip(QStringLiteral("ダブルクリックで全て選択"));
    edit->installEventFilter(this);
    return edit;
}

bool Tfrm_OpenFileInf::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            edit->selectAll();
            // Returning true stops the line edit's own double-click handling from running after
            // the select-all.
            return true;
        }
    }
    return DialogBase::eventFilter(watched, event);
}

}  // namespace tabrix
