// Generation, copy and save, timed inside one process (run it offscreen).
//
//   larkspire_bench_generate window|floor typical|BYTES ITERATIONS [--output] [--paints] [--untrimmed]
//   larkspire_bench_generate idle BYTES SECONDS
//
// window: the real window on a scripted platform. The form is filled, Generate
//   is clicked and the "Generating" screen painted; then the clock runs from
//   the timer's tick until the results screen is painted.
// floor: a bare QPlainTextEdit of the tag box's size (633 x 185, word wrap,
//   vertical scroll bar always on) given the same tag text with setPlainText
//   and painted: the least any program showing these tags must do.
// BYTES: keywords of that many characters on one line; "typical" is a
//   short form as a user fills it in.
// --output: after the last generation, copy the tags and save them once
//   (window: Copy and Save clicked; floor: bare QClipboard::setText, and a
//   QSaveFile of the same UTF-8 bytes).
// --paints: list the paint events of the last timed run, widget by widget,
//   with the bounding box of each region and the time each began, to see
//   what a generation repaints and where its time goes.
// --untrimmed: the heap is never trimmed (see below), so that the memory
//   figures are those of the heap as the program leaves it.
//
// Both sides are timed the same way: the event loop runs after the action
// until the widget showing the tags has painted (see untilPainted). Every
// timed run gets a fresh window or edit, after one untimed run with typical
// input, so that fonts and caches are as warm on both sides. The heap is
// trimmed before each generation on both sides: otherwise one side may lay
// out its text in pages an earlier run happened to leave mapped (the
// floor's own last edit, say) and the other in fresh pages (the window
// hands its hidden boxes' layouts back), and page faults, not the work,
// make the difference (--untrimmed leaves the heap alone, for the memory
// figures as they are without the trim). Memory held and Copy and Save are measured on the
// heap as the generation left it, as a user's system monitor shows it.
//
// idle: the real window, left alone with keywords of BYTES characters, the
//   program's own event loop running for SECONDS at each of four moments:
//   pasted into the keywords box, the caret blinking there ("entry"); after
//   About and Go Back, the box clicked again ("back"); the results screen as
//   Generate leaves it ("results"); and the tag box clicked in the middle, in
//   the keywords' line ("results_caret").
//   Prints "idle_<moment>_pct=" (processor time of the whole process over
//   wall time, in per cent of one core) and "idle_<moment>_rss_kb=".
//
// Prints key=value lines: for each timed run of generation, "gen_ms=",
// "gen_step_peak_kb=" and "gen_base_kb=", then the same for "copy" and "save"
// with --output, and "peak_kb=" (the whole process) at the end. A step's peak
// is the resident-memory high-water mark from just before the step to just
// after; its base is the resident memory just before it.

#include "controls.h"
#include "gui.h"
#include "metatags.h"
#include "qtplatform.h"
#include "scriptedplatform.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>

using namespace larkspire;

namespace {

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "larkspire_bench_generate: %s\n", qPrintable(why));
    std::exit(1);
}

long statusKb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ':';
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
    return -1;
}

// The process's peak before the last reset of the high-water mark.
long g_earlierPeakKb = 0;

// Resets the high-water mark to the present resident size (Linux 4.0 on), so
// a step's peak can be read on its own; the process's peak is kept aside.
void resetPeak()
{
    g_earlierPeakKb = qMax(g_earlierPeakKb, statusKb("VmHWM"));
    std::ofstream("/proc/self/clear_refs") << "5";
}

long processPeakKb()
{
    return qMax(g_earlierPeakKb, statusKb("VmHWM"));
}

// Everything a Qt widget posts for itself (layouts, updates, deferred deletes).
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Painted and visible: more than one colour in the widget's picture.
bool showsSomething(QWidget *w)
{
    const QImage image = w->grab().toImage();
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

// Keywords as a user types them, comma-separated, repeated to the wanted
// length on one line. "&" is there so that escaping does work too.
QString keywordsOfLength(qsizetype length)
{
    static const char *const words[] = {"larkspur",     "delphinium", "cut flowers",  "seeds",      "bulbs & tubers",
                                        "garden tools", "perennials", "potting soil", "compost",    "watering cans",
                                        "hedges",       "roses",      "herbs",        "greenhouse", "mail order"};
    QString out;
    out.reserve(length + 32);
    for (qsizetype i = 0; out.size() < length; ++i) {
        if (!out.isEmpty())
            out += QLatin1String(", ");
        out += QLatin1String(words[i % std::size(words)]);
    }
    out.truncate(length);
    return out;
}

TagInput inputFor(qsizetype keywordLength)
{
    TagInput in;
    in.company = QStringLiteral("Larkspur Garden Supply & Co.");
    in.description = QStringLiteral("Seeds, bulbs and garden tools for the home gardener, sent anywhere in the "
                                    "country within two days.");
    in.keywords = keywordsOfLength(keywordLength);
    in.year = ScriptedPlatform().currentDate().year();
    return in;
}

const qsizetype kTypicalKeywords = 240;

// The scripted platform, but the clipboard is the desktop's, set through the
// program's own code, so that Copy does what it does for a user.
class BenchPlatform final : public Platform
{
public:
    ScriptedPlatform scripted;
    QtPlatform desktop;

    Answer messageBox(const QString &text, MessageStyle style, const QString &title) override
    {
        return scripted.messageBox(text, style, title);
    }
    void tell(const QString &text, const QStringList &details, const QString &title) override
    {
        scripted.tell(text, details, title);
    }
    std::optional<QString> showOpen(const OpenRequest &request) override { return scripted.showOpen(request); }
    std::optional<QString> showSave(const SaveRequest &request) override { return scripted.showSave(request); }
    bool setClipboardText(const QString &text) override { return desktop.setClipboardText(text); }
    void setBusyPointer(bool busy) override { desktop.setBusyPointer(busy); }
    void playSound(const QString &path) override { scripted.playSound(path); }
    QDate currentDate() override { return scripted.currentDate(); }
    VersionRecord versionRecord() override { return scripted.versionRecord(); }
};

struct Step
{
    double ms = 0;
    long peakKb = 0; // the high-water mark during the step
    long baseKb = 0; // resident just before it
};

template<typename Action> Step timed(Action &&action)
{
    resetPeak();
    const long baseKb = statusKb("VmRSS");
    QElapsedTimer clock;
    clock.start();
    action();
    Step step;
    step.ms = double(clock.nsecsElapsed()) / 1e6;
    step.peakKb = statusKb("VmHWM");
    step.baseKb = baseKb;
    return step;
}

// With --paints: every paint event during the last timed step, by widget.
class PaintLog : public QObject
{
public:
    QStringList lines;
    bool recording = false;
    QElapsedTimer clock; // from the start of the step

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (recording && event->type() == QEvent::Paint) {
            const QRect r = static_cast<QPaintEvent *>(event)->region().boundingRect();
            const QObject *named = object;
            while (named && named->objectName().isEmpty())
                named = named->parent();
            lines.append(QStringLiteral("%8 us: %1%2 %3x%4+%5+%6 (%7 rects)")
                             .arg(named ? named->objectName() : QStringLiteral("?"),
                                  named == object
                                      ? QString()
                                      : QStringLiteral("/") + QLatin1String(object->metaObject()->className()))
                             .arg(r.width())
                             .arg(r.height())
                             .arg(r.x())
                             .arg(r.y())
                             .arg(static_cast<QPaintEvent *>(event)->region().rectCount())
                             .arg(clock.nsecsElapsed() / 1000, 5));
        }
        return false;
    }
};

PaintLog *g_paintLog = nullptr;
bool g_trim = true;

void watchPaints(QWidget *top)
{
    if (!g_paintLog)
        return;
    g_paintLog->lines.clear();
    g_paintLog->recording = true;
    g_paintLog->clock.start();
    top->installEventFilter(g_paintLog);
    for (QWidget *w : top->findChildren<QWidget *>())
        w->installEventFilter(g_paintLog);
}

void printPaints()
{
    if (!g_paintLog)
        return;
    for (const QString &line : std::as_const(g_paintLog->lines))
        std::printf("painted: %s\n", qPrintable(line));
    std::printf("paint_events=%lld\n", qsizetype(g_paintLog->lines.size()));
}

// Sees the next paint of one widget.
class PaintSeen : public QObject
{
public:
    bool seen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return false;
    }
};

// Times the action and the event loop after it, as the program's own loop
// would run it, until the widget that shows the result has painted, plus one
// more pass for what that paint posted. The window's whole first frame after
// the action is painted in that same pass.
template<typename Action> Step untilPainted(QWidget *shows, Action &&action)
{
    PaintSeen watch;
    shows->installEventFilter(&watch);
    if (g_trim)
        malloc_trim(0); // see above: the same heap on both sides
    QDeadlineTimer deadline(std::chrono::minutes(2));
    const Step step = timed([&] {
        action();
        while (!watch.seen && !deadline.hasExpired())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    });
    shows->removeEventFilter(&watch);
    if (g_paintLog && g_paintLog->recording) {
        g_paintLog->recording = false; // the checks that follow paint too
        g_paintLog->lines.append(QStringLiteral("%1 us: step over").arg(g_paintLog->clock.nsecsElapsed() / 1000, 5));
    }
    if (!watch.seen)
        fail(QStringLiteral("the result was never painted"));
    return step;
}

void print(const char *name, const Step &step)
{
    std::printf("%s_ms=%.3f\n%s_step_peak_kb=%ld\n%s_base_kb=%ld\n", name, step.ms, name, step.peakKb, name,
                step.baseKb);
}

// A picture button pressed, as its keyboard shortcut presses it.
void press(GUI &gui, const char *name)
{
    auto *button = gui.findChild<ImageButton *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    if (!button || !button->activate())
        fail(QStringLiteral("%1 did not take the press").arg(QLatin1String(name)));
}

TextField *field(GUI &gui, const char *name)
{
    auto *f = dynamic_cast<TextField *>(gui.findChild<QWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly));
    if (!f)
        fail(QStringLiteral("no box %1").arg(QLatin1String(name)));
    return f;
}

// The entry screen filled in, Generate clicked and the "Generating" screen
// painted; returns the window waiting for its tick.
std::unique_ptr<GUI> readyToTick(BenchPlatform &platform, const TagInput &in)
{
    auto gui = std::make_unique<GUI>(platform);
    gui->show();
    if (!QTest::qWaitForWindowExposed(gui.get()))
        fail(QStringLiteral("window not exposed"));
    field(*gui, "txtCompany")->setText(in.company);
    field(*gui, "txtDescription")->setText(in.description);
    field(*gui, "txtKeywords")->setText(in.keywords);
    settle();
    press(*gui, "imgGenerate");
    // The benchmark ticks the timer itself, once everything before is painted.
    if (auto *timer = gui->findChild<QTimer *>(QStringLiteral("Timer")))
        timer->stop();
    settle();
    if (!platform.scripted.messages.isEmpty())
        fail(QStringLiteral("Generate refused the input: ") + platform.scripted.messages.first().text);
    return gui;
}

Step tickUntilPainted(GUI &gui)
{
    auto *tags = gui.findChild<QPlainTextEdit *>(QStringLiteral("txtTags"));
    if (!tags)
        fail(QStringLiteral("no tag box"));
    auto *timer = gui.findChild<QTimer *>(QStringLiteral("Timer"));
    if (!timer)
        fail(QStringLiteral("no timer"));
    watchPaints(&gui);
    // The tick comes from the window's own timer, on the loop's first pass.
    return untilPainted(tags->viewport(), [&] { timer->start(0); });
}

void checkResults(GUI &gui, const QString &expected)
{
    auto *tags = gui.findChild<QPlainTextEdit *>(QStringLiteral("txtTags"));
    if (!tags || !tags->isVisible())
        fail(QStringLiteral("the results screen is not shown"));
    if (field(gui, "txtTags")->text() != expected)
        fail(QStringLiteral("the tag box does not hold the expected tags"));
    if (!showsSomething(tags))
        fail(QStringLiteral("the tag box shows nothing"));
}

int runWindow(const TagInput &in, int iterations, bool output)
{
    BenchPlatform platform;
    const QString expected = buildMetaTags(in);
    {
        // Warm-up: fonts, pictures and caches, as the floor gets too.
        auto gui = readyToTick(platform, inputFor(kTypicalKeywords));
        tickUntilPainted(*gui);
    }
    std::unique_ptr<GUI> gui;
    for (int i = 0; i < iterations; ++i) {
        gui.reset();
        settle();
        gui = readyToTick(platform, in);
        print("gen", tickUntilPainted(*gui));
        checkResults(*gui, expected);
    }
    printPaints();
    if (output) {
        print("copy", timed([&] { press(*gui, "imgCopy"); }));
        if (QGuiApplication::clipboard()->text() != expected || platform.scripted.messages.size() != 1 ||
            platform.scripted.messages.first().style != MessageStyle::Information)
            fail(QStringLiteral("Copy did not put the tags on the clipboard"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tags.txt"));
        platform.scripted.saveAnswers.append(path);
        print("save", timed([&] { press(*gui, "imgSave"); }));
        if (QFileInfo(path).size() != expected.toUtf8().size() + 2 || platform.scripted.messages.size() != 2 ||
            platform.scripted.messages.last().style != MessageStyle::Information)
            fail(QStringLiteral("Save did not write the tags"));
    }
    return 0;
}

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The event loop as the program runs it, for the given time; what the
// process spends meanwhile, in per cent of one core.
void idle(const char *moment, double seconds)
{
    settle();
    malloc_trim(0);
    const double cpuBefore = processSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    const double busy = processSeconds() - cpuBefore;
    std::printf("idle_%s_pct=%.2f\nidle_%s_rss_kb=%ld\n", moment, 100.0 * busy / (double(wall.nsecsElapsed()) / 1e9),
                moment, statusKb("VmRSS"));
    std::fflush(stdout);
}

// A user's click into the middle of a box, where a long line shows.
void clickInto(QWidget *box)
{
    QWidget *target = box;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(box))
        target = area->viewport();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    if (QApplication::focusWidget() != box)
        fail(QStringLiteral("the click did not focus %1").arg(box->objectName()));
}

int runIdle(const TagInput &in, double seconds)
{
    BenchPlatform platform;
    GUI gui(platform);
    gui.show();
    QApplication::setActiveWindow(&gui);
    if (!QTest::qWaitForWindowActive(&gui))
        fail(QStringLiteral("window not active"));
    field(gui, "txtCompany")->setText(in.company);
    field(gui, "txtDescription")->setText(in.description);
    QWidget *keywords = field(gui, "txtKeywords")->widget();
    clickInto(keywords);
    QGuiApplication::clipboard()->setText(in.keywords);
    QTest::keySequence(keywords, QKeySequence::Paste);
    if (field(gui, "txtKeywords")->textLength() != in.keywords.size())
        fail(QStringLiteral("the paste did not arrive"));
    idle("entry", seconds);

    press(gui, "imgAboutUs");
    settle();
    press(gui, "imgGoBack");
    clickInto(keywords);
    idle("back", seconds);

    press(gui, "imgGenerate");
    auto *timer = gui.findChild<QTimer *>(QStringLiteral("Timer"));
    QDeadlineTimer deadline(std::chrono::minutes(2));
    while (timer && timer->isActive() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    checkResults(gui, buildMetaTags(in));
    idle("results", seconds);

    clickInto(field(gui, "txtTags")->widget());
    idle("results_caret", seconds);
    return 0;
}

std::unique_ptr<QPlainTextEdit> bareEdit()
{
    auto edit = std::make_unique<QPlainTextEdit>();
    edit->setFixedSize(633, 185);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->show();
    if (!QTest::qWaitForWindowExposed(edit.get()))
        fail(QStringLiteral("edit not exposed"));
    settle();
    return edit;
}

Step showInEdit(QPlainTextEdit &edit, const QString &tags)
{
    watchPaints(&edit);
    return untilPainted(edit.viewport(), [&] { edit.setPlainText(tags); });
}

int runFloor(const TagInput &in, int iterations, bool output)
{
    const QString tags = buildMetaTags(in);
    {
        auto edit = bareEdit();
        showInEdit(*edit, buildMetaTags(inputFor(kTypicalKeywords)));
    }
    // The last edit stays, showing the tags, while they are copied and saved.
    std::unique_ptr<QPlainTextEdit> edit;
    for (int i = 0; i < iterations; ++i) {
        edit.reset();
        settle();
        edit = bareEdit();
        print("gen", showInEdit(*edit, tags));
        if (edit->blockCount() != 8 || !showsSomething(edit.get()))
            fail(QStringLiteral("the bare edit does not show the tags"));
    }
    printPaints();
    if (output) {
        print("copy", timed([&] { QGuiApplication::clipboard()->setText(tags); }));
        if (QGuiApplication::clipboard()->text() != tags)
            fail(QStringLiteral("the clipboard does not hold the tags"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tags.txt"));
        print("save", timed([&] {
                  QSaveFile file(path);
                  if (!file.open(QIODevice::WriteOnly) || file.write(tags.toUtf8() + "\r\n") < 0 || !file.commit())
                      fail(QStringLiteral("cannot save ") + path);
              }));
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr,
                     "usage: larkspire_bench_generate window|floor typical|BYTES ITERATIONS [--output] [--paints] "
                     "[--untrimmed]\n       larkspire_bench_generate idle BYTES SECONDS\n");
        return 2;
    }
    const QString side = args[1];
    if (side == QLatin1String("idle")) {
        bool sized = false;
        const qsizetype bytes = args[2].toLongLong(&sized);
        if (!sized || bytes <= 0)
            fail(QStringLiteral("bad keyword length ") + args[2]);
        const int rc = runIdle(inputFor(bytes), qMax(1.0, args[3].toDouble()));
        std::printf("peak_kb=%ld\n", processPeakKb());
        return rc;
    }
    bool sized = false;
    const qsizetype length = args[2] == QLatin1String("typical") ? kTypicalKeywords : args[2].toLongLong(&sized);
    if (args[2] != QLatin1String("typical") && (!sized || length <= 0))
        fail(QStringLiteral("bad keyword length ") + args[2]);
    const int iterations = qMax(1, args[3].toInt());
    const bool output = args.contains(QLatin1String("--output"));
    g_trim = !args.contains(QLatin1String("--untrimmed"));
    PaintLog paintLog;
    if (args.contains(QLatin1String("--paints")))
        g_paintLog = &paintLog;
    const TagInput in = inputFor(length);

    int rc = 2;
    if (side == QLatin1String("window"))
        rc = runWindow(in, iterations, output);
    else if (side == QLatin1String("floor"))
        rc = runFloor(in, iterations, output);
    else
        fail(QStringLiteral("unknown side ") + side);
    std::printf("peak_kb=%ld\n", processPeakKb());
    return rc;
}
