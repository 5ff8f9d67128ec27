// Figures of the grid (offscreen) on the standard 1,000,000-row table, opened through the
// window: one typed character with its undo step (time and heap added), undo and redo of it,
// painting a 1920 x 1080 view at the top and at row 900,000 (a QTableView over the same table
// is the baseline), fitting every column's width (the fast measurer next to plain font
// metrics, with their results compared), and a 10,000,000-row table scrolled, edited and
// undone.
//
//     bench_grid [rows]    the standard table of `rows` rows (default 1,000,000)

#include "BenchUtil.h"
#include "CellEditor.h"
#include "CsvGrid.h"
#include "FileController.h"
#include "FontMeasurer.h"
#include "MainWindow.h"
#include "TextView.h"

#include <malloc.h>
#include <sys/resource.h>

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tabrix;
using namespace tabrix::bench;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kViewWidth = 1920, kViewHeight = 1080;

/// Answers every question with its default, prints messages.
class QuietPort : public UserPort {
public:
    Answer message(const QString &text, MessageKind, Buttons b, Sound) override {
        std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
        return b == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
    bool chooseOpenCharSet(OpenCharSetChoice &) override { return true; }
    bool chooseSaveFormat(SaveFormatChoice &) override { return true; }
    std::optional<QString> askPassword(const QString &, const QString &) override { return {}; }
};

/// The baseline's model: every answer read from the table, as a plain item view needs it.
class TableModel : public QAbstractTableModel {
public:
    explicit TableModel(const Table &t) : m_t(t) {}
    int rowCount(const QModelIndex & = {}) const override { return int(m_t.rowCount() - 1); }
    int columnCount(const QModelIndex & = {}) const override { return int(m_t.colCount() - 1); }
    QVariant data(const QModelIndex &i, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        return m_t.cellText(i.column() + 1, i.row() + 1);
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        return o == Qt::Horizontal ? m_t.cellText(s + 1, 0) : m_t.cellText(0, s + 1);
    }

private:
    const Table &m_t;
};

/// Widths by the font metrics alone, one measurement per distinct text of a column.
class PlainMeasurer : public TextMeasurer {
public:
    explicit PlainMeasurer(const QFont &f) : m_metrics(f) {}
    int width(std::u16string_view t) override { return m_metrics.horizontalAdvance(ToQString(t)); }

private:
    QFontMetrics m_metrics;
};

/// Processor time of this process so far, in seconds.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double ms(Clock::time_point since) {
    return seconds(since) * 1e3;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::size_t heapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

/// One paint of the 1920 x 1080 region into an image, in milliseconds.
double paintOnce(QWidget *viewport) {
    QImage img(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    const auto t0 = Clock::now();
    viewport->render(&img, QPoint(), QRegion(0, 0, kViewWidth, kViewHeight),
                     QWidget::RenderFlags());
    return ms(t0);
}

/// The first paint at a place, then the median of repeated paints of it.
void paintFigures(const char *label, QWidget *viewport) {
    const double first = paintOnce(viewport);
    std::vector<double> again;
    for (int i = 0; i < 15; ++i)
        again.push_back(paintOnce(viewport));
    std::printf("  %-44s first %7.2f ms, repeated %7.2f ms\n", label, first, median(again));
}

void gridPaints(MainWindow &w) {
    CsvGrid *grid = w.grid();
    std::printf("paint of a %d x %d view (grid viewport %d x %d):\n", kViewWidth, kViewHeight,
                grid->viewport()->width(), grid->viewport()->height());
    grid->setTopRow(1);
    paintFigures("grid, top", grid->viewport());
    grid->setTopRow(900'000);
    paintFigures("grid, row 900,000", grid->viewport());
    std::vector<double> steps;
    for (int i = 1; i <= 30; ++i) {
        grid->setTopRow(900'000 + i);
        steps.push_back(paintOnce(grid->viewport()));
    }
    std::printf("  %-44s median  %7.2f ms\n", "grid, scrolled one row at a time", median(steps));
}

void tableViewPaints(MainWindow &w) {
    TableModel model(w.document().table);
    QTableView view;
    view.setModel(&model);
    view.setFont(w.grid()->font());
    view.verticalHeader()->setDefaultSectionSize(w.grid()->rowHeight(1));
    view.resize(w.grid()->size());
    view.show();
    settle();
    paintFigures("baseline QTableView, top", view.viewport());
    view.scrollTo(model.index(899'999, 0), QAbstractItemView::PositionAtTop);
    settle();
    paintFigures("baseline QTableView, row 900,000", view.viewport());
}

/// Types one character into `count` cells far apart: the time from the key to the cell's new
/// text with its undo step recorded, and the heap that added.
void typedCharacters(MainWindow &w, Index firstRow, Index stride, int count) {
    CsvGrid *grid = w.grid();
    std::vector<double> times, bytes;
    for (int i = 0; i < count; ++i) {
        grid->setCurrentCell(2, firstRow + i * stride);
        settle();
        const std::size_t before = heapBytes();
        const auto t0 = Clock::now();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(grid, &key);
        settle();
        times.push_back(ms(t0));
        bytes.push_back(double(heapBytes()) - double(before));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(grid->cellEditor(), &enter);
        settle();
    }
    std::printf("  %-44s median %7.3f ms, max %7.3f ms; heap added median %.1f KiB\n",
                "one typed character with its undo step", median(times),
                *std::max_element(times.begin(), times.end()), median(bytes) / 1024);
}

void undoRedo(MainWindow &w, int count) {
    std::vector<double> undo, redo;
    if (w.editMode() != 1)
        std::printf("  (not in selection mode: undo and redo would act on text)\n");
    for (int i = 0; i < count; ++i) {
        w.commands().updateNow();
        const auto t0 = Clock::now();
        w.commands().action(Cmd::act_Undo)->trigger();
        settle();
        undo.push_back(ms(t0));
    }
    for (int i = 0; i < count; ++i) {
        w.commands().updateNow();
        const auto t0 = Clock::now();
        w.commands().action(Cmd::act_Redo)->trigger();
        settle();
        redo.push_back(ms(t0));
    }
    std::printf("  %-44s median %7.3f ms, max %7.3f ms\n", "undo of it", median(undo),
                *std::max_element(undo.begin(), undo.end()));
    std::printf("  %-44s median %7.3f ms, max %7.3f ms\n", "redo of it", median(redo),
                *std::max_element(redo.begin(), redo.end()));
}

void fitAllColumns(MainWindow &w) {
    const Table &t = w.document().table;
    const QFont font = w.grid()->font();
    Table fast = t, plain = t;
    auto t0 = Clock::now();
    FontMeasurer measurer(font);
    const double cpu0 = cpuSeconds();
    FitColumnWidths(fast, 0, 0, 0, 9999, measurer);
    const double fastS = seconds(t0), fastCpu = cpuSeconds() - cpu0;
    t0 = Clock::now();
    const double cpu1 = cpuSeconds();
    PlainMeasurer plainMeasurer(font);
    FitColumnWidths(plain, 0, 0, 0, 9999, plainMeasurer);
    const double plainS = seconds(t0), plainCpu = cpuSeconds() - cpu1;
    int differ = 0;
    for (Index c = 1; c < t.colCount(); ++c)
        differ += fast.colWidth(c) != plain.colWidth(c);
    std::printf("FitColumnWidths over all %lld columns of %lld rows:\n",
                (long long)(t.colCount() - 1), (long long)(t.rowCount() - 1));
    std::printf("  %-44s %7.2f s (cpu %.2f s)\n", "program's measurer, measured piece by piece",
                fastS, fastCpu);
    std::printf("  %-44s %7.2f s (cpu %.2f s)\n", "baseline: font metrics for every text", plainS,
                plainCpu);
    std::printf("  widths %s:", differ == 0 ? "identical" : "DIFFER");
    for (Index c = 1; c < t.colCount(); ++c)
        std::printf(" %d", fast.colWidth(c));
    std::printf("\n");
}

/// The loaded rows followed by empty ones up to ten million, the last few filled again.
void tenMillionRows(MainWindow &w) {
    Document &doc = w.document();
    const Index loaded = doc.table.rowCount() - 1;
    auto t0 = Clock::now();
    doc.table.appendRows(10'000'000 - loaded);
    std::vector<std::u16string_view> fields;
    for (Index r = 0; r < 5000; ++r) {
        const Index from = r + 1, to = 10'000'000 - 4999 + r;
        const RowData *row = doc.table.rowData(from);
        fields.clear();
        for (Index c = 1; c < doc.table.colCount(); ++c)
            fields.push_back(row ? row->slot(doc.table.slotOf(c)) : std::u16string_view{});
        // The view into the source row stays valid: writing another row leaves it alone.
        doc.table.setRowFields(to, fields);
    }
    doc.undo.clear();
    doc.undo.takeSnapshot(true, doc.table, w.look());
    w.refreshView();
    settle();
    std::printf("10,000,000-row table (built in %.2f s, RSS %.0f MiB):\n", seconds(t0), rssMiB());
    CsvGrid *grid = w.grid();
    t0 = Clock::now();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(grid, &end);
    settle();
    const double toEnd = ms(t0);
    std::printf("  %-44s %7.3f ms (top row %lld)\n", "Ctrl+End to the last cell", toEnd,
                (long long)grid->topRow());
    paintFigures("paint at the end", grid->viewport());
    t0 = Clock::now();
    grid->verticalScrollBar()->setValue(5'000'000);
    const double jump = ms(t0);
    std::printf("  %-44s %7.3f ms\n", "scroll bar to row 5,000,000", jump);
    paintFigures("paint at row 5,000,000", grid->viewport());
    typedCharacters(w, 9'990'000, 1024, 9);
    undoRedo(w, 9);
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const long rows = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    const std::string path = standardTable(rows);
    if (path.empty())
        return 1;
    int qargc = 1;
    QApplication app(qargc, argv);
    QTemporaryDir dir;
    MainWindowOptions o;
    o.settingsDir = dir.path();
    MainWindow w(o);
    QuietPort port;
    w.setPort(&port);
    w.document().defaultOpenCharSet = 5;
    w.resize(kViewWidth + 60, kViewHeight + 200);
    w.show();
    settle();
    const auto t0 = Clock::now();
    if (!w.files().openPath(QString::fromStdString(path), false))
        return 1;
    settle();
    std::printf("table: %s, opened in %.2f s, RSS %.0f MiB, font %s\n", path.c_str(), seconds(t0),
                rssMiB(), qPrintable(QFontInfo(w.grid()->font()).family()));

    gridPaints(w);
    tableViewPaints(w);
    w.activateWindow();
    w.grid()->setFocus();
    settle();
    std::printf("editing (undo depth %d):\n", w.document().undo.depth());
    typedCharacters(w, 1000, 50'000, 9);
    undoRedo(w, 9);
    fitAllColumns(w);
    tenMillionRows(w);
    return 0;
}
