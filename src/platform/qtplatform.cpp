/*
 * Implements Platform over Qt widgets. Message boxes and file dialogs run modally over m_parent,
 * while tell opens a warning without waiting for it. The busy pointer is a wait cursor pushed onto
 * Qt's override-cursor stack. NormalPointerWhile pushes an arrow above that cursor for as long as
 * a modal window waits on the user. A self-pipe turns SIGTERM, SIGINT and SIGHUP into an
 * event-loop callback, which sets g_ending and exits the loops. After that, every box and dialog
 * method returns its "no answer" value at once.
 */
#include "qtplatform.h"

#include "texts.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QMessageBox>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace larkspire {

namespace {

// A window that waits on the user shows the normal pointer, even while the
// program is busy behind it.
class NormalPointerWhile
{
public:
    // Pushes the arrow only while the busy pointer is on, so the destructor's restore pops exactly
    // the cursor pushed here and leaves the wait cursor on top again.
    explicit NormalPointerWhile(bool busy)
        : m_busy(busy)
    {
        if (m_busy)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalPointerWhile()
    {
        if (m_busy)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the override cursor a second time.
    NormalPointerWhile(const NormalPointerWhile &) = delete;
    NormalPointerWhile &operator=(const NormalPointerWhile &) = delete;

private:
    bool m_busy;
};

// The signal handler only writes a byte; the event loop that reads it ends
// the program.
int g_endRequests[2] = {-1, -1};
// Set once the desktop has asked the program to end: no box is shown any
// more, so a handler that was waiting on one runs to its end unattended.
bool g_ending = false;

// Runs in signal context, so it only calls write, which is async-signal-safe. The result is
// ignored: if the nonblocking pipe is full, a request is already pending.
void onEndRequest(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_endRequests[1], &byte, 1);
}

// Reads until the pipe is empty so the notifier does not fire again for the same requests. Several
// signals that arrive together end the program once.
void endProgram()
{
    char buffer[16];
    while (::read(g_endRequests[0], buffer, sizeof buffer) > 0) {
    }
    g_ending = true;
    // Ends every running event loop, an open box's or dialog's too; the
    // window closes when main returns.
    QCoreApplication::exit(0);
}

} // namespace

void endOnRequestsFromOutside()
{
    // A second call, or a failed pipe, returns without installing any handler. O_NONBLOCK applies
    // to both ends, so the handler never blocks and the drain loop stops when the pipe is empty.
    if (g_endRequests[0] >= 0 || ::pipe2(g_endRequests, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // Parented to qApp, so the application must already exist. The notifier runs endProgram on the
    // main thread's event loop.
    auto *notifier = new QSocketNotifier(g_endRequests[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, endProgram);
    struct sigaction action = {};
    action.sa_handler = onEndRequest;
    sigemptyset(&action.sa_mask);
    // System calls that the signal interrupts elsewhere resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int request : {SIGTERM, SIGINT, SIGHUP}) {
        // One the program was started to ignore (nohup, a script's
        // background job) stays ignored.
        struct sigaction before = {};
        if (::sigaction(request, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(request, &action, nullptr);
    }
}

QtPlatform::QtPlatform() = default;

// Pops the wait cursor if it is still pushed, so no override cursor outlives the platform.
QtPlatform::~QtPlatform()
{
    setBusyPointer(false);
}

void QtPlatform::setBusyPointer(bool busy)
{
    // Repeated calls return here, which keeps exactly one wait cursor on the stack for each busy
    // period.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

Answer QtPlatform::messageBox(const QString &text, MessageStyle style, const QString &title)
{
    // Once an end request has come, answers as Escape would: No, Cancel or OK. The caller then
    // unwinds without saving or asking again.
    if (g_ending)
        return style == MessageStyle::YesNo               ? Answer::No
               : style == MessageStyle::SaveDiscardCancel ? Answer::Cancel
                                                          : Answer::Ok;
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    // Plain text: the messages quote HTML tags such as </head>.
    box.setTextFormat(Qt::PlainText);
    // Each texts::kEol in the message becomes a newline for the box.
    box.setText(QString(text).replace(QLatin1String(texts::kEol), QLatin1String("\n")));
    switch (style) {
    case MessageStyle::YesNo:
        box.setIcon(QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Enter gives Yes; Escape and the close box give No.
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        break;
    case MessageStyle::SaveDiscardCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MessageStyle::Critical:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageStyle::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageStyle::Information:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // The arrow shows over the wait cursor until exec returns.
    const NormalPointerWhile waiting(m_busy);
    const int answer = box.exec();
    // Any result other than Yes maps to No.
    if (style == MessageStyle::YesNo)
        return answer == QMessageBox::Yes ? Answer::Yes : Answer::No;
    // Escape, the close box and anything unmapped all give Cancel.
    if (style == MessageStyle::SaveDiscardCancel)
        return answer == QMessageBox::Save      ? Answer::Save
               : answer == QMessageBox::Discard ? Answer::Discard
                                                : Answer::Cancel;
    // The OK-only styles answer Ok however the box was closed.
    return Answer::Ok;
}

void QtPlatform::tell(const QString &text, const QStringList &details, const QString &title)
{
    if (g_ending)
        return;
    // Open, not run: the window goes on behind it.
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, m_parent);
    // Nothing keeps the pointer: the box deletes itself when it is closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setDetailedText(details.join(QLatin1Char('\n')));
    box->open();
}

std::optional<QString> QtPlatform::showOpen(const OpenRequest &request)
{
    if (g_ending)
        return std::nullopt;
    QFileDialog dialog(m_parent, request.title, request.start);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.folder ? QFileDialog::Directory : QFileDialog::ExistingFile);
    // Folder mode lists only folders, and nameFilters is not used.
    if (request.folder)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    else
        dialog.setNameFilters(request.nameFilters);
    const NormalPointerWhile waiting(m_busy);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // value(0) yields an empty string if the list is empty, so an accepted dialog still returns a
    // value.
    return dialog.selectedFiles().value(0);
}

std::optional<QString> QtPlatform::showSave(const SaveRequest &request)
{
    if (g_ending)
        return std::nullopt;
    QFileDialog dialog(m_parent, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(request.nameFilters);
    // Qt's option is the negation of confirmOverwrite.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    // An empty name leaves the dialog's own default in the name field.
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    const NormalPointerWhile waiting(m_busy);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFiles().value(0);
}

bool QtPlatform::setClipboardText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text, QClipboard::Clipboard);
    // Reads the text back, and success means only that the clipboard now returns the same text.
    return clipboard->text(QClipboard::Clipboard) == text;
}

void QtPlatform::playSound(const QString &path)
{
    // A path that is not a file returns before the module is loaded.
    if (!QFileInfo(path).isFile())
        return;
    // The module is resolved at most once: after a failed attempt m_soundModuleTried stays set and
    // later calls return at the check below.
    if (!m_playSound && !m_soundModuleTried) {
        m_soundModuleTried = true;
        m_playSound = reinterpret_cast<PlaySound>(QLibrary::resolve(
            QCoreApplication::applicationDirPath() + QStringLiteral("/larkspire_sound"), "larkspire_play_sound"));
    }
    if (m_playSound)
        m_playSound(&path);
}

QDate QtPlatform::currentDate()
{
    return QDate::currentDate();
}

VersionRecord QtPlatform::versionRecord()
{
    return makeVersionRecord(QVersionNumber::fromString(QCoreApplication::applicationVersion()),
                             QCoreApplication::applicationDirPath());
}

} // namespace larkspire
