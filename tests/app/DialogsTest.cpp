// The program's file dialogs, the table-size dialog and the number-field check.

#include "NumberCheck.h"
#include "core/CharSet.h"
#include "dialogs/BusyDialog.h"
#include "dialogs/FileInfoDialog.h"
#include "dialogs/FileOpeningDialog.h"
#include "dialogs/OpenCharSetDialog.h"
#include "dialogs/PasswordDialog.h"
#include "dialogs/QSizeDialog.h"
#include "dialogs/SaveFormatDialog.h"
// GCC 12 at -O2 sees the optional<QString> copy in the scripted password answer as possibly
// uninitialised once the port's inline functions are all emitted here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "support/ScriptedPort.h"
#pragma GCC diagnostic pop

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace tabrix;
using tabrix::test::ScriptedPort;

namespace {

// Looks a widget up by object name anywhere below the parent. A missing name stops the whole test
// run through qFatal, so callers dereference the result without a null check.
template <class T>
T *child(QWidget *parent, const char *name) {
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Collects the row texts in row order, so comparing against a literal list checks order as well as
// contents.
QStringList items(QListWidget *list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Same as the list version, for combo entries in index order.
QStringList items(QComboBox *combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Builds the expected character-set names in index order. Comparing a list widget against this
// shows that row i shows set i. That is why a row number can be passed as a CharSet constant, as
// with CharSetEuc.
QStringList charSetNames() {
    QStringList out;
    for (int i = 0; i < kCharSetCount; ++i)
        out << CharSetName(i);
    return out;
}

// Each dialog's button row is found by object name, and the texts must match exactly, including
// the mnemonic marker.
void checkButtonRow(QWidget *dialog) {
    QCOMPARE(child<QPushButton>(dialog, "btn_OK")->text(), QStringLiteral("OK"));
    QCOMPARE(child<QPushButton>(dialog, "btn_Cancel")->text(), QStringLiteral("キャンセル"));
    QCOMPARE(child<QPushButton>(dialog, "btn_Help")->text(), QStringLiteral("ヘルプ(&H)"));
}

void clickOk(QWidget *dialog) {
    QTest::mouseClick(child<QPushButton>(dialog, "btn_OK"), Qt::LeftButton);
}

// visualItemRect only gives a usable position once the window is shown and laid out, so this waits
// for exposure first. The caller must show the dialog beforehand.
void doubleClickRow(QListWidget *list, int row) {
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    const QRect r = list->visualItemRect(list->item(row));
    // What a real double click delivers: press, release, double click, release.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, r.center());
}

// findChildren searches recursively, so labels inside nested layouts or frames are included. The
// order is not something callers rely on; they only use contains().
QStringList labelTexts(QWidget *parent) {
    QStringList out;
    for (const QLabel *l : parent->findChildren<QLabel *>())
        out << l->text();
    return out;
}

/// Types any text, one key event per character (QTest::keyClicks sends Latin-1 only).
void typeText(QWidget *w, const QString &text) {
    for (QChar c : text) {
        // For ASCII, the key code is the upper-case code point, since Qt::Key values for letters
        // match upper-case ASCII; digits and punctuation map to themselves. For example, 'a' gives
        // Key_A with text "a", while '３' gives Key_unknown with text "３". Widgets then see the
        // character through the event text.
        const auto key = c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
    }
}

// Both flags must be set: a frameless window that is not kept on top fails the check.
bool isTopmostBorderless(QWidget *w) {
    return w->windowFlags().testFlag(Qt::FramelessWindowHint) &&
           w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

}  // namespace

// Each private slot is one test. A slot ending in _data supplies named rows, and the slot of the
// same name reads them with QFETCH, running once per row.
class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    // ---- Number fields ----

    void schkText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cls");
        QTest::addColumn<int>("result");
        // Plain digits and an empty text both give 0. The rows below show which inputs give a
        // non-zero value.
        QTest::newRow("digits") << QStringLiteral("123") << 10 << 0;
        QTest::newRow("empty") << QString() << 10 << 0;
        QTest::newRow("full-width digits count two bytes each")
            << QStringLiteral("１２") << 10 << 4;
        // The sign of cls decides whether a leading minus passes. With cls 10, "-5" gives 1; with
        // -10 it gives 0.
        QTest::newRow("sign unsigned") << QStringLiteral("-5") << 10 << 1;
        QTest::newRow("sign signed") << QStringLiteral("-5") << -10 << 0;
        // A character with no CP932 form becomes '?', which then counts like any other non-digit.
        QTest::newRow("not in CP932 becomes ?") << QStringLiteral("1é") << 10 << 1;
        // With 255 sevens, the 'x' sits at byte index 255 and is never examined, so the result is
        // 0.
        QTest::newRow("bytes past 255 are not seen")
            << QString(255, u'7') + QStringLiteral("x") << 10 << 0;
        // Here 254 sevens put the two-byte full-width digit across bytes 254 and 255. The check
        // sees only its first half and reports 1.
        QTest::newRow("a double-byte character cut at byte 255")
            << QString(254, u'7') + QStringLiteral("１") << 10 << 1;
    }
    void schkText() {
        QFETCH(QString, text);
        QFETCH(int, cls);
        QFETCH(int, result);
        QCOMPARE(SChkText(text, cls), result);
    }

    void numberKeys() {
        QLineEdit plain, sign;
        // Without a sign and with a limit of 9, the typed text loses the letter, the minus, the
        // full-width digit and the space. The digits then stop at nine characters, "124567890", so
        // the trailing "123" is refused.
        MakeNumberField(&plain, false, 9);
        // Sign field with no length given. A minus is kept but the dot is not, so "-1.5" becomes
        // "-15". keyClicks is enough here because the text is all ASCII.
        MakeNumberField(&sign, true);
        typeText(&plain, QStringLiteral("1a2-３ 4567890123"));
        QCOMPARE(plain.text(), QStringLiteral("124567890"));
        QTest::keyClick(&plain, Qt::Key_Backspace);
        QCOMPARE(plain.text(), QStringLiteral("12456789"));
        QTest::keyClicks(&sign, QStringLiteral("-1.5"));
        QCOMPARE(sign.text(), QStringLiteral("-15"));
        // Leading zeros are accepted. Empty text and a minus sign are not.
        QVERIFY(IsWholeNumberText(QStringLiteral("007")));
        QVERIFY(!IsWholeNumberText(QString()));
        QVERIFY(!IsWholeNumberText(QStringLiteral("-7")));
    }

    // ---- Character set on opening ----

    void openCharSet() {
        Tfrm_OpenCharSet dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Celvarion - 文字コード等の確認"));
        QCOMPARE(items(child<QListWidget>(&dialog, "lib_CharSet")), charSetNames());
        QCOMPARE(items(child<QComboBox>(&dialog, "cob_Delimiter")),
                 (QStringList{QStringLiteral("カンマ＋タブ文字"), QStringLiteral("カンマのみ"),
                              QStringLiteral("タブ文字のみ")}));
        QCOMPARE(child<QCheckBox>(&dialog, "chb_FixedCharSet")->text(),
                 QStringLiteral("今後は確認しない（常に指定の文字コードで読み込む）(&N)"));
        checkButtonRow(&dialog);

        // The choice fields are charSet, delimiter and fixed, and a round trip through the dialog
        // keeps all three.
        dialog.setChoice({CharSetUtf8, 2, true});
        const OpenCharSetChoice c = dialog.choice();
        QCOMPARE(c.charSet, int(CharSetUtf8));
        QCOMPARE(c.delimiter, 2);
        QVERIFY(c.fixed);
        // Out-of-range input is pulled into range: charSet 99 becomes the last set and delimiter
        // -1 becomes 0.
        dialog.setChoice({99, -1, false});  // settings edited by hand
        QCOMPARE(dialog.choice().charSet, kCharSetCount - 1);
        QCOMPARE(dialog.choice().delimiter, 0);

        // The dialog must be shown before doubleClickRow, which waits for the window to be
        // exposed.
        dialog.show();
        doubleClickRow(child<QListWidget>(&dialog, "lib_CharSet"), CharSetEuc);
        // A double click on a row both selects that character set and accepts the dialog, with no
        // OK click.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.choice().charSet, int(CharSetEuc));
    }

    // ---- Save format ----

    void saveFormatControls() {
        Tfrm_SaveFormat dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Celvarion - 保存形式の確認"));
        QCOMPARE(items(child<QListWidget>(&dialog, "lib_SaveFormat")),
                 (QStringList{QStringLiteral("CSV形式"), QStringLiteral("SDF形式"),
                              QStringLiteral("タブ区切り（CSV型）"),
                              QStringLiteral("タブ区切り（SDF型）")}));
        QCOMPARE(items(child<QListWidget>(&dialog, "lib_CharSet")), charSetNames());
        QCOMPARE(items(child<QComboBox>(&dialog, "cob_NL")),
                 (QStringList{QStringLiteral("CR+LF"), QStringLiteral("LFのみ")}));
        QCOMPARE(child<QCheckBox>(&dialog, "chb_DelEndOfKugiri")->text(),
                 QStringLiteral("行末・未入力セルの区切り文字を出力しない(&L)"));
        QCOMPARE(child<QCheckBox>(&dialog, "chb_FixedCharSet")->text(),
                 QStringLiteral(
                     "今後は確認しない（常に指定の形式、文字コード、区切りの有無で保存）(&N)"));
        checkButtonRow(&dialog);

        // The order is format, charSet, newline, delEndOfKugiri, fixed, as the checks that follow
        // confirm field by field.
        dialog.setChoice({3, CharSetUtf16Be, 1, true, true});
        const SaveFormatChoice c = dialog.choice();
        QCOMPARE(c.format, 3);
        QCOMPARE(c.charSet, int(CharSetUtf16Be));
        QCOMPARE(c.newline, 1);
        QVERIFY(c.delEndOfKugiri && c.fixed);

        dialog.show();
        // Double-clicking a format row accepts the dialog with that format, just as in the
        // character-set dialog.
        doubleClickRow(child<QListWidget>(&dialog, "lib_SaveFormat"), 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.choice().format, 1);
    }

    // For EUC-JP and ISO-2022-JP, the newline combo is forced to index 1 and disabled whatever
    // value is stored. For the other sets, the stored value is shown and the combo stays enabled.
    void saveFormatNewlineRule_data() {
        QTest::addColumn<int>("nlCodeFormat");
        QTest::addColumn<int>("charSet");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("Shift-JIS keeps CR LF") << 0 << int(CharSetShiftJis) << 0 << true;
        QTest::newRow("UTF-8 keeps LF") << 1 << int(CharSetUtf8) << 1 << true;
        QTest::newRow("UTF-16LE keeps CR LF") << 0 << int(CharSetUtf16Le) << 0 << true;
        QTest::newRow("EUC-JP is LF only") << 0 << int(CharSetEuc) << 1 << false;
        QTest::newRow("ISO-2022-JP is LF only") << 0 << int(CharSetJis) << 1 << false;
    }
    void saveFormatNewlineRule() {
        QFETCH(int, nlCodeFormat);
        QFETCH(int, charSet);
        QFETCH(int, shown);
        QFETCH(bool, enabled);
        Tfrm_SaveFormat dialog;
        dialog.setChoice({0, charSet, nlCodeFormat, false, false});
        auto *nl = child<QComboBox>(&dialog, "cob_NL");
        QCOMPARE(nl->currentIndex(), shown);
        QCOMPARE(nl->isEnabled(), enabled);
        // choice() reports the index actually shown, so a forced LF is what the caller receives,
        // not the stored 0.
        QCOMPARE(dialog.choice().newline, shown);
    }

    void saveFormatNewlineFollowsCharSet() {
        Tfrm_SaveFormat dialog;
        dialog.setChoice({0, CharSetUtf8, 0, false, false});
        auto *list = child<QListWidget>(&dialog, "lib_CharSet");
        auto *nl = child<QComboBox>(&dialog, "cob_NL");
        // The stored newline from setChoice is 0. The user then picks 1 just before switching to
        // ISO-2022-JP.
        nl->setCurrentIndex(1);
        list->setCurrentRow(CharSetJis);
        QCOMPARE(nl->currentIndex(), 1);
        QVERIFY(!nl->isEnabled());
        // Leaving EUC/JIS returns to the stored newline setting, not the last pick.
        list->setCurrentRow(CharSetShiftJis);
        QCOMPARE(nl->currentIndex(), 0);
        QVERIFY(nl->isEnabled());
    }

    // ---- Password ----

    void password() {
        ScriptedPort port;
        // The dialog reports through the port rather than a real message box, so the test can read
        // port.messages afterwards.
        Tfrm_PW dialog(port);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("パスワード入力"));
        QCOMPARE(child<QLabel>(&dialog, "Label1")->text(),
                 QStringLiteral("保存時に暗号化します。"));
        QCOMPARE(child<QLabel>(&dialog, "Label2")->text(),
                 QStringLiteral("次回ファイルオープン時にはパスワードが必須となります。"));
        auto *edit = child<QLineEdit>(&dialog, "edt_PW");
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        checkButtonRow(&dialog);

        dialog.setLabels(QStringLiteral("このファイルは暗号化されています。"),
                         QStringLiteral("パスワードを入力してください。"));
        QCOMPARE(child<QLabel>(&dialog, "Label2")->text(),
                 QStringLiteral("パスワードを入力してください。"));

        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // OK with an empty field gives one information message with an OK button and the
        // exclamation sound. The dialog stays open and focus returns to the field.
        clickOk(&dialog);
        QCOMPARE(port.messages.size(), std::size_t(1));
        const auto &m = port.messages.front();
        QCOMPARE(m.text, QStringLiteral("パスワードが未入力です。"));
        QCOMPARE(m.kind, MessageKind::Information);
        QCOMPARE(m.buttons, Buttons::Ok);
        QCOMPARE(m.sound, Sound::Exclamation);
        QVERIFY(dialog.isVisible());
        QCOMPARE(QApplication::focusWidget(), edit);

        // typeText is used because keyClicks cannot send the non-Latin characters.
        typeText(edit, QStringLiteral("秘密pw"));
        clickOk(&dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.password(), QStringLiteral("秘密pw"));
        // The count is still one, so a non-empty password is accepted without any further message.
        QCOMPARE(port.messages.size(), std::size_t(1));
    }

    // ---- Progress windows ----

    void progressWindows() {
        Tfrm_FileOpening opening;
        QCOMPARE(opening.windowTitle(), QStringLiteral("ファイルオープン中"));
        QVERIFY(isTopmostBorderless(&opening));
        QVERIFY(labelTexts(&opening).contains(QStringLiteral("ファイルをオープン中...")));
        auto *name = child<QLabel>(&opening, "lbl_FileName");
        opening.setFileName(QStringLiteral("/data/表.csv"));
        QCOMPARE(name->text(), QStringLiteral("/data/表.csv"));
        QVERIFY(name->alignment().testFlag(Qt::AlignRight));
        QCOMPARE(child<QPushButton>(&opening, "btn_Cancel")->text(), QStringLiteral("取消し(&C)"));
        auto *bar = child<QProgressBar>(&opening, "ProgressBar1");
        // 6 GiB does not fit in the int range of QProgressBar. The window must still give the bar
        // a positive maximum.
        opening.setMaximum(std::int64_t(6) << 30);  // 6 GiB: beyond an int
        QVERIFY(bar->maximum() > 0);
        opening.setPosition(std::int64_t(3) << 30);
        // Whatever mapping is used keeps the ratio: 3 GiB out of 6 GiB lands on exactly half of
        // the bar's maximum.
        QCOMPARE(bar->value(), bar->maximum() / 2);

        Tfrm_Busy busy;
        QCOMPARE(busy.windowTitle(), QStringLiteral("処理中"));
        QVERIFY(isTopmostBorderless(&busy));
        busy.setCaption(QStringLiteral("ソート処理中"));
        QCOMPARE(child<QLabel>(&busy, "lbl_Caption")->text(), QStringLiteral("ソート処理中"));
        QCOMPARE(child<QPushButton>(&busy, "btn_Cancel")->text(), QStringLiteral("中断(&C)"));
        QVERIFY(labelTexts(&busy).contains(
            QStringLiteral("キャンセルするには、中断ボタンをクリックするか")));
        QVERIFY(labelTexts(&busy).contains(QStringLiteral("Esc キーを押してしてください。")));

        // The button and Esc only report; the window stays until the program closes it.
        int clicks = 0;
        // The lambda captures a local by reference. This is fine because it only runs during the
        // synchronous clicks below.
        connect(&busy, &ProgressWindow::cancelClicked, this, [&clicks] { ++clicks; });
        busy.showCentred();
        QTest::mouseClick(child<QPushButton>(&busy, "btn_Cancel"), Qt::LeftButton);
        QTest::keyClick(&busy, Qt::Key_Escape);
        // One signal from the button click and one from Esc.
        QCOMPARE(clicks, 2);
        QVERIFY(busy.isVisible());
    }

    // ---- Table size ----

    void qsizeControls() {
        ScriptedPort port;
        Tfrm_QSize dialog(port);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("CSVサイズの設定"));
        auto *cols = child<QLineEdit>(&dialog, "edt_Col");
        auto *rows = child<QLineEdit>(&dialog, "edt_Row");
        // Both fields allow at most nine characters, which matches the limit the number-field test
        // uses.
        QCOMPARE(cols->maxLength(), 9);
        QCOMPARE(rows->maxLength(), 9);
        checkButtonRow(&dialog);
        const QStringList texts = labelTexts(&dialog);
        QVERIFY(texts.contains(QStringLiteral("列数(&C)")));
        QVERIFY(texts.contains(QStringLiteral("行数(&R)")));

        // The current size fills both fields. Once the dialog is shown, focus is on the column
        // field with its whole text selected.
        dialog.setCurrentSize(12, 345);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), cols);
        QCOMPARE(cols->selectedText(), QStringLiteral("12"));
        QCOMPARE(rows->text(), QStringLiteral("345"));
    }

    void qsizeChecks_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("cols");  // typed
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("pastedCols");  // put in as a paste would
        QTest::addColumn<QString>("pastedRows");
        QTest::addColumn<QString>("answer");  // to the question: "" none, "Y", "N"
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("accepted");

        // The window title decides the behaviour. Only the resize caption can raise the
        // smaller-size question; the new-table caption never does.
        const QString resize = Tfrm_QSize::resizeCaption();
        const QString none;
        const QString smaller = QStringLiteral(
            "現在の表よりも小さい指定です。\r\nデータが破棄される可能性があります。\r\n続行しますか"
            "？");
        // When both fields are empty, only the column message appears, because columns are checked
        // first and focus goes there.
        QTest::newRow("columns empty, before rows empty")
            << resize << none << none << none << none << none
            << QStringList{QStringLiteral("列数が未入力です。")} << QStringLiteral("edt_Col")
            << false;
        QTest::newRow("rows empty") << resize << QStringLiteral("5") << none << none << none << none
                                    << QStringList{QStringLiteral("行数が未入力です。")}
                                    << QStringLiteral("edt_Row") << false;
        // setText bypasses the key filter, as a paste would. Full-width digits are not a whole
        // number, and that column error is reported before the bad row text is looked at.
        QTest::newRow("full-width columns, before a bad row count")
            << resize << none << none << QStringLiteral("１２") << QStringLiteral("x") << none
            << QStringList{QStringLiteral("列数に整数以外が入力されています。")}
            << QStringLiteral("edt_Col") << false;
        QTest::newRow("pasted sign in rows")
            << resize << QStringLiteral("5") << none << none << QStringLiteral("-3") << none
            << QStringList{QStringLiteral("行数に整数以外が入力されています。")}
            << QStringLiteral("edt_Row") << false;
        // qsizeChecks sets the current size to 10 by 10, so 5 columns is smaller. The answer No
        // leaves the dialog open and not accepted.
        QTest::newRow("smaller, No keeps the dialog")
            << resize << QStringLiteral("5") << QStringLiteral("20") << none << none
            << QStringLiteral("N") << QStringList{smaller} << none << false;
        // Nine rows against the current ten is enough to trigger the question, even though the
        // column count stays equal.
        QTest::newRow("smaller, Yes")
            << resize << QStringLiteral("10") << QStringLiteral("9") << none << none
            << QStringLiteral("Y") << QStringList{smaller} << none << true;
        // 11 by 10 is not smaller in either direction, so no question is asked and the dialog
        // accepts straight away.
        QTest::newRow("larger asks nothing")
            << resize << QStringLiteral("11") << QStringLiteral("10") << none << none << none
            << QStringList{} << none << true;
        // Even a 1 by 1 size raises no question under the new-table caption.
        QTest::newRow("new table never asks")
            << Tfrm_QSize::newTableCaption() << QStringLiteral("1") << QStringLiteral("1") << none
            << none << none << QStringList{} << none << true;
    }
    void qsizeChecks() {
        QFETCH(QString, caption);
        QFETCH(QString, cols);
        QFETCH(QString, rows);
        QFETCH(QString, pastedCols);
        QFETCH(QString, pastedRows);
        QFETCH(QString, answer);
        QFETCH(QStringList, messages);
        QFETCH(QString, focus);
        QFETCH(bool, accepted);

        ScriptedPort port;
        // An answer is queued only for rows that expect the question, so the port always has a
        // reply when the dialog asks.
        if (!answer.isEmpty())
            port.answers.push_back(answer == u"Y" ? Answer::Yes : Answer::No);
        Tfrm_QSize dialog(port);
        dialog.setWindowTitle(caption);
        // The size is set first to give the baseline for the smaller-size comparison. Both fields
        // are then cleared so that typing starts from empty.
        dialog.setCurrentSize(10, 10);
        auto *colEdit = child<QLineEdit>(&dialog, "edt_Col");
        auto *rowEdit = child<QLineEdit>(&dialog, "edt_Row");
        colEdit->clear();
        rowEdit->clear();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // keyClicks goes through the number-field key filter, unlike the setText calls below,
        // which model pasting.
        QTest::keyClicks(colEdit, cols);
        QTest::keyClicks(rowEdit, rows);
        if (!pastedCols.isEmpty())
            colEdit->setText(pastedCols);
        if (!pastedRows.isEmpty())
            rowEdit->setText(pastedRows);
        clickOk(&dialog);

        QStringList shown;
        for (const auto &m : port.messages) {
            shown << m.text;
            // A question is recognised by its opening text. Questions must use Yes/No and no
            // sound; every other message must use OK and the asterisk sound.
            const bool question = m.text.startsWith(QStringLiteral("現在の表"));
            QCOMPARE(m.kind, question ? MessageKind::Question : MessageKind::Information);
            QCOMPARE(m.buttons, question ? Buttons::YesNo : Buttons::Ok);
            QCOMPARE(m.sound, question ? Sound::None : Sound::Asterisk);
        }
        QCOMPARE(shown, messages);
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        // An accepted dialog closes, and a refused one stays visible.
        QCOMPARE(dialog.isVisible(), !accepted);
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        if (accepted) {
            // On acceptance, the sizes read back must equal the typed text converted to a number.
            QCOMPARE(dialog.cols(), cols.toLongLong());
            QCOMPARE(dialog.rows(), rows.toLongLong());
        }
    }

    void qsizeRefusalSelectsText() {
        ScriptedPort port;
        Tfrm_QSize dialog(port);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *rows = child<QLineEdit>(&dialog, "edt_Row");
        child<QLineEdit>(&dialog, "edt_Col")->setText(QStringLiteral("3"));
        // setText gets the space past the key filter, so the row text is not a whole number and OK
        // is refused.
        rows->setText(QStringLiteral("4 5"));
        clickOk(&dialog);
        // On refusal, the whole text of the offending field is selected, ready to be overwritten.
        QCOMPARE(rows->selectedText(), QStringLiteral("4 5"));
    }

    // ---- File information ----

    void fileStatusText_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("saveLock");
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<QString>("text");
        // A save lock of 0 or 1 adds nothing, while 9 adds the forced-save part. The parts that
        // apply are joined with ／ in the fixed order read-only, forced, encrypted, inside
        // full-width brackets; with no parts, the result is an empty string.
        QTest::newRow("nothing") << false << 1 << false << QString();
        QTest::newRow("read-only") << true << 0 << false << QStringLiteral("（読み取り専用）");
        QTest::newRow("forced and encrypted")
            << false << 9 << true << QStringLiteral("（強制保存不可属性／暗号化）");
        QTest::newRow("all three")
            << true << 9 << true << QStringLiteral("（読み取り専用／強制保存不可属性／暗号化）");
    }
    void fileStatusText() {
        QFETCH(bool, readOnly);
        QFETCH(int, saveLock);
        QFETCH(bool, encrypted);
        QFETCH(QString, text);
        QCOMPARE(FileStatusText(readOnly, saveLock, encrypted), text);
    }

    void fileSizeAndSaveLock() {
        // Commas are added every three digits from the right, so 999 has none and 1000 has one.
        // The last case needs more than 32 bits.
        QCOMPARE(FileSizeText(0), QStringLiteral("0 バイト"));
        QCOMPARE(FileSizeText(999), QStringLiteral("999 バイト"));
        QCOMPARE(FileSizeText(1000), QStringLiteral("1,000 バイト"));
        QCOMPARE(FileSizeText(123456789012LL), QStringLiteral("123,456,789,012 バイト"));
        // Checking the box on lock 0 gives 1, and unchecking on 1 gives 0. Lock 9 stays 9
        // whichever way the box is set.
        QCOMPARE(SaveLockAfter(0, true), 1);
        QCOMPARE(SaveLockAfter(1, false), 0);
        QCOMPARE(SaveLockAfter(9, false), 9);
    }

    void fileInfoDialog() {
        const QString path = QStringLiteral("/home/利用者/表.csv");
        // The fields are path, charSet, size, readOnly, saveLock and encrypted, matching the
        // status text checked below: read-only and forced, not encrypted.
        Tfrm_OpenFileInf dialog({path, CharSetEuc, 1234567, true, 9, false});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("現在のファイル情報"));
        auto *pathEdit = child<QLineEdit>(&dialog, "edt_Path");
        QCOMPARE(pathEdit->text(), path);
        // The cursor is placed one before the end of the path.
        QCOMPARE(pathEdit->cursorPosition(), int(path.size()) - 1);
        QCOMPARE(child<QLineEdit>(&dialog, "edt_CharSet")->text(), CharSetName(CharSetEuc));
        QCOMPARE(child<QLineEdit>(&dialog, "edt_Size")->text(), QStringLiteral("1,234,567 バイト"));
        for (const char *name : {"edt_Path", "edt_CharSet", "edt_Size"}) {
            auto *edit = child<QLineEdit>(&dialog, name);
            QVERIFY(edit->isReadOnly());
            QCOMPARE(edit->toolTip(), QStringLiteral("ダブルクリックで全て選択"));
        }
        QCOMPARE(child<QLabel>(&dialog, "lbl_FileStatus")->text(),
                 QStringLiteral("（読み取り専用／強制保存不可属性）"));
        // With save lock 9, the box is shown checked but disabled, and saveLock() keeps 9 rather
        // than falling back to 1.
        auto *box = child<QCheckBox>(&dialog, "chb_ImpossibleSave");
        QCOMPARE(box->text(), QStringLiteral("保存不可にする(&N)"));
        QVERIFY(box->isChecked());
        QVERIFY(!box->isEnabled());
        QCOMPARE(dialog.saveLock(), 9);
        checkButtonRow(&dialog);

        dialog.show();
        // A double click near the left edge selects the entire path, not just the word under the
        // pointer, as the tooltip promises.
        QTest::mouseDClick(pathEdit, Qt::LeftButton, {}, QPoint(5, pathEdit->height() / 2));
        QCOMPARE(pathEdit->selectedText(), path);

        // With save lock 0, the box starts unchecked and enabled. Checking it gives 1, the same as
        // SaveLockAfter(0, true).
        Tfrm_OpenFileInf open({path, 0, 0, false, 0, false});
        auto *openBox = child<QCheckBox>(&open, "chb_ImpossibleSave");
        QVERIFY(!openBox->isChecked() && openBox->isEnabled());
        openBox->setChecked(true);
        QCOMPARE(open.saveLock(), 1);
    }
};

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
