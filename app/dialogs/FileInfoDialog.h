#pragma once

#include "DialogBase.h"

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tabrix {

/// What the file information dialog shows about the open file.
struct OpenFileInfo {
    QString path;            ///< `CurrentFile`
    int charSet = 0;         ///< `CurrentOpenCharSet`
    std::int64_t size = 0;   ///< `LoadedFileSize`
    bool readOnly = false;   ///< `ReadOnlyFile`
    int saveLock = 0;        ///< `SaveLock`
    bool encrypted = false;  ///< the encryption command is checked
};

/// "1,234,567 バイト": the size with "," between groups of three digits.
QString FileSizeText(std::int64_t bytes);
/// "（読み取り専用／強制保存不可属性／暗号化）" with the items that apply, or empty.
QString FileStatusText(bool readOnly, int saveLock, bool encrypted);
/// `SaveLock` after OK: 9 stays, otherwise 1 when saving is switched off, else 0.
int SaveLockAfter(int saveLock, bool impossibleSave);

/// `Tfrm_OpenFileInf`: path, character set, size and state of the open file; the user may
/// switch saving off for this file.
class Tfrm_OpenFileInf : public DialogBase {
    Q_OBJECT
public:
    explicit Tfrm_OpenFileInf(const OpenFileInfo &info, QWidget *parent = nullptr);

    /// `SaveLock` to apply after OK.
    int saveLock() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *infoField(const char *name, const QString &text);

    int m_saveLock;
    QCheckBox *m_impossibleSave;
};

}  // namespace tabrix
