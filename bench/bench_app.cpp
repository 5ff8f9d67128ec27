// Figures of the program itself (offscreen): start-up to a shown window, and opening the
// standard 1,000,000-row table through the window's open path next to the engine's own read of
// the same file. Each figure is taken in a fresh child process.

#include "BenchUtil.h"
#include "FileController.h"
#include "MainWindow.h"
#include "core/ReadTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace tabrix;
using namespace tabrix::bench;
using Clock = std::chrono::steady_clock;

namespace {

/// Answers every question with its default: Yes, the preselected character set.
class QuietPort : public UserPort {
public:
    // Messages offering only Ok get Ok and every other button set gets Yes, so no question stops a
    // run.
    Answer message(const QString &, MessageKind, Buttons b, Sound) override {
        return b == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
    // Both choosers leave the choice as they received it and return true, so the caller's
    // preselected character set and save format stand.
    bool chooseOpenCharSet(OpenCharSetChoice &) override { return true; }
    bool chooseSaveFormat(SaveFormatChoice &) override { return true; }
    // No password is ever supplied; an empty optional is always returned.
    std::optional<QString> askPassword(const QString &, const QString &) override { return {}; }
};

// QApplication keeps using argc and argv while it lives, so they stay at namespace scope instead
// of a function's stack.
int argc = 1;
char arg0[] = "bench_app";
char *argv[] = {arg0, nullptr};

// With bare set, an empty QMainWindow gives the floor figure. The clock starts before QApplication
// is built, so the time includes its construction.
void startup(bool bare) {
    const auto t0 = Clock::now();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    std::unique_ptr<QMainWindow> w;
    if (bare) {
        w = std::make_unique<QMainWindow>();
    } else {
        MainWindowOptions o;
        o.settingsDir = dir.path();
        w = std::make_unique<MainWindow>(o);
    }
    w->show();
    // One event-loop pass lets the show take effect before the time and resident memory are
    // printed.
    QApplication::processEvents();
    std::printf("%-34s %7.1f ms (RSS %.0f MiB)\n",
                bare ? "baseline: empty QMainWindow shown" : "start-up to the shown main window",
                seconds(t0) * 1e3, rssMiB());
}

void openThroughWindow(const std::string &path) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    MainWindowOptions o;
    o.settingsDir = dir.path();
    MainWindow w(o);
    QuietPort port;
    w.setPort(&port);
    // The engine read sets the same defaultOpenCharSet, so both opens decode the file the same
    // way.
    w.document().defaultOpenCharSet = 5;
    w.show();
    QApplication::processEvents();
    // The clock starts only after the window is shown, so start-up is left out and the event pass
    // after openPath is included.
    const auto t0 = Clock::now();
    const bool ok = w.files().openPath(QString::fromStdString(path), false);
    QApplication::processEvents();
    std::printf("%-34s %7.2f s  ok=%d  peak %.0f MiB\n", "open through the window", seconds(t0), ok,
                peakMiB());
}

void openInEngine(const std::string &path) {
    Document doc;
    doc.defaultOpenCharSet = 5;
    QuietPort port;
    ReadOptions opt;
    opt.skipSizeQuestion = true;
    const auto t0 = Clock::now();
    const auto size = ReadTable(doc, QString::fromStdString(path), port, nullptr, opt);
    std::printf("%-34s %7.2f s  size=%lld  peak %.0f MiB\n", "baseline: engine ReadTable",
                seconds(t0), (long long)size, peakMiB());
}

}  // namespace

int main(int argc_, char **argv_) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const long rows = argc_ > 1 ? std::atol(argv_[1]) : 1'000'000;
    // Three rounds alternate the baseline and the real window, each in a fresh child process, so
    // no figure inherits another's memory.
    for (int i = 0; i < 3; ++i) {
        inChild([] { startup(true); });
        inChild([] { startup(false); });
    }
    const std::string path = standardTable(rows);
    // standardTable generates a missing table first; an empty path means generation failed.
    if (path.empty())
        return 1;
    std::printf("table: %s\n", path.c_str());
    // Each open runs in its own child, so the peak (VmHWM) covers that one read only.
    inChild([&] { openInEngine(path); });
    inChild([&] { openThroughWindow(path); });
    return 0;
}
