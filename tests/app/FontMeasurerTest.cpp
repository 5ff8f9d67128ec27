// The measurer of column fitting gives the font metrics' own widths, also where it measures a
// text piece by piece: kerned and ligated Latin, Japanese with digits and full-width forms,
// half-width kana, marks, surrogate pairs, tabs and line breaks, in fonts with and without the
// Japanese characters.

#include "FontMeasurer.h"
#include "TextView.h"

#include <QFontMetrics>
#include <QtTest>

using namespace tabrix;

namespace {

const QStringList kTexts = {
    QStringLiteral("AVAWAY To Ta Yo LT"),
    QStringLiteral("office affluent ffi fl"),
    QStringLiteral("00012345"),
    QStringLiteral("-12345.67"),
    QStringLiteral("alpha-bravo-123"),
    QStringLiteral("2019/03/28 12:34"),
    QStringLiteral("東京都千代田区丸の内1丁目12番5号　サンシャインビル 12F"),
    QStringLiteral("配送日時: 12時から14時"),
    QStringLiteral("サイズ交換希望（Ｍ→Ｌ）、置き配可"),
    QStringLiteral("ｻﾄｳ ﾀﾛｳ ｶﾞｷﾞｸﾞ ﾊﾟﾋﾟ"),
    QStringLiteral("お客様より\"再送\"の依頼あり"),
    QStringLiteral("e\u0301te\u0301 cafe\u0301 A\u030A"),
    QStringLiteral("a\U0001F600b \U00020BB7野家 \U0001F1EF\U0001F1F5"),
    QStringLiteral("tab\there\tand 12\t3"),
    QStringLiteral("first line\r\nsecond line that is longer"),
    QStringLiteral("Ωμέγα Привет ΑΒΓ"),
    QStringLiteral("مرحبا hello שלום"),
    QStringLiteral("   leading and trailing   "),
    QStringLiteral("ーー・・〜～"),
    QStringLiteral("x"),
};

}  // namespace

class FontMeasurerTest : public QObject {
    Q_OBJECT
private slots:
    void widthsEqualTheFontMetrics_data() {
        QTest::addColumn<QString>("family");
        QTest::newRow("table font") << QStringLiteral("MS UI Gothic");
        QTest::newRow("a Japanese font") << QStringLiteral("Noto Sans CJK JP");
        QTest::newRow("a serif font") << QStringLiteral("DejaVu Serif");
    }
    void widthsEqualTheFontMetrics() {
        QFETCH(QString, family);
        for (int px : {12, 13, 17}) {
            QFont font(family);
            font.setPixelSize(px);
            const QFontMetrics metrics(font);
            FontMeasurer measurer(font);
            // Twice: the second pass is answered from the pieces the first one measured.
            for (int pass = 0; pass < 2; ++pass)
                for (const QString &t : kTexts) {
                    QVERIFY2(measurer.width(ToView(t)) == metrics.horizontalAdvance(t),
                             qPrintable(QStringLiteral("%1 px: %2").arg(px).arg(t)));
                }
        }
    }
};

QTEST_MAIN(FontMeasurerTest)
#include "FontMeasurerTest.moc"
