/*
 * Tests FitColumnWidths against a fake measurer with fixed per-character widths. Text wider than
 * the maximum sets the column to exactly the maximum. Text that fits gets 5 pixels of padding,
 * even if that passes the maximum, and the minimum applies after that. The measuring shortcuts
 * must not change any result, and only the given column range may change.
 */
#include "edit/ColumnWidths.h"

#include <gtest/gtest.h>

using namespace tabrix;

namespace {

/// Every code unit is 7 pixels wide, except 'W' (15) and 'i' (3).
class FakeMeasurer : public TextMeasurer {
public:
    // Counts width() calls, so the shortcut test can check that most of its 6000 cells were never
    // measured.
    int calls = 0;
    bool withBound = true;
    int width(std::u16string_view text) override {
        ++calls;
        int w = 0;
        for (char16_t c : text)
            w += c == u'W' ? 15 : c == u'i' ? 3 : 7;
        return w;
    }
    // With withBound false the measurer reports 0 here, so it offers no upper bound per code unit.
    int maxCodeUnitWidth() override { return withBound ? 15 : 0; }
};

// Builds a one-column table with the texts in rows 1 onward. The header is then numbered, so
// column 1's header reads "1": 7 pixels, plus 5 padding, in the empty-column case.
Table column(std::initializer_list<const char16_t *> texts) {
    Table t;
    t.setRowCount(Index(texts.size()) + 1);
    Index r = 1;
    for (const char16_t *s : texts)
        t.setCell(1, r++, std::u16string_view(s));
    t.numberHeaders(1);
    return t;
}

}  // namespace

TEST(FitColumnWidths, LimitsAndHeaderNumber) {
    struct Case {
        std::initializer_list<const char16_t *> texts;
        int min, max, expected;
    } cases[] = {
        {{u"", u""}, 0, 9999, 7 + 5},    // empty column: the header number "1"
        {{u"abc"}, 50, 9999, 50},        // minimum wins
        {{u"WWWWWWWWWW"}, 0, 100, 100},  // 150 px is over the maximum: exactly max
        {{u"iiiiiiiiii", u"WWWWWWWWiiiiiiii"}, 0, 100, 100},
        {{u"WWWWWWW", u"iiiiiiiiii"}, 0, 110, 110},  // 105 px
        {{u"abcdefghjklmno"}, 0, 98, 103},           // exactly the maximum: plus 5
        {{u"abcdefghjklmno"}, 0, 99, 103},           // 98 px: within the maximum, plus 5
    };
    for (const Case &c : cases) {
        Table t = column(c.texts);
        FakeMeasurer m;
        FitColumnWidths(t, 0, 0, c.min, c.max, m);
        EXPECT_EQ(t.colWidth(1), c.expected) << c.min << "/" << c.max;
    }
}

TEST(FitColumnWidths, SameWidthsWithAndWithoutShortcuts) {
    Table t;
    t.setColCount(4);
    t.setRowCount(2001);
    for (Index r = 1; r <= 2000; ++r) {
        t.setCell(1, r, r % 3 ? u"same" : u"WiW");
        t.setCell(2, r, QString(int(r % 37), QLatin1Char('i')));
        t.setCell(3, r, QString(int(r % 11), QLatin1Char('W')));
    }
    // u is a copy, so both fits start from identical cells. The fast run gets the range reversed
    // (3, 1) and the slow one in order, so equal widths also show that range order doesn't matter.
    Table u = t;
    FakeMeasurer fast, slow;
    slow.withBound = false;
    FitColumnWidths(t, 3, 1, 0, 9999, fast);
    FitColumnWidths(u, 1, 3, 0, 9999, slow);
    for (Index c = 1; c <= 3; ++c)
        EXPECT_EQ(t.colWidth(c), u.colWidth(c)) << c;
    // 2000 rows in each of three columns but fewer than 100 measurements means the bound let
    // nearly every cell be skipped.
    EXPECT_LT(fast.calls, 100);
}

TEST(FitColumnWidths, RangeIsOrderedAndLeavesOtherColumns) {
    Table t;
    t.setColCount(6);
    for (Index c = 1; c <= 5; ++c)
        t.setColWidth(c, 64);
    FakeMeasurer m;
    // The reversed range 4..2 must fit columns 2 to 4 and leave the 64-pixel widths of columns 1
    // and 5 alone.
    FitColumnWidths(t, 4, 2, 0, 9999, m);
    EXPECT_EQ(t.colWidth(1), 64);
    EXPECT_EQ(t.colWidth(5), 64);
    // Without numberHeaders the header is empty, so the fitted width is zero text plus the 5-pixel
    // padding.
    EXPECT_EQ(t.colWidth(3), 5);  // empty header (not numbered) and empty cells
}
