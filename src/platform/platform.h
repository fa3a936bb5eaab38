#pragma once

// The one seam between the windows and the desktop: message boxes, the save
// and open dialogs, the mouse pointer, the clipboard, sound, the date and the
// version record. A window
// gets a Platform in its constructor; tests hand it a scripted one so that no
// test ever waits on a modal window.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVersionNumber>

#include <optional>

class QWidget;

namespace larkspire {

// Message box styles and answers. The numbers are the program's own, never
// the desktop's: QtPlatform turns a style into a box's icon and buttons, and
// the button pressed into an answer.
enum class MessageStyle : int {
    SaveDiscardCancel = 3, // Save, Discard and Cancel, a question icon
    YesNo = 4,             // Yes and No, no icon
    Critical = 16,         // stop icon, OK
    Warning = 48,          // warning icon, OK
    Information = 64       // information icon, OK
};
enum class Answer : int { Ok = 1, Cancel = 2, Yes = 6, No = 7, Save = 8, Discard = 9 };

struct VersionRecord
{
    quint16 major = 0;
    quint16 minor = 0;
    quint16 revision = 0;
    QString comments;    // the maker's web host
    QString companyName; // as stored, with "&&" for one ampersand
    QString path;        // the program's folder
};

// The record of the given version of the program in the given folder, with the maker.
VersionRecord makeVersionRecord(const QVersionNumber &version, const QString &programFolder);

// What the save dialog opens with. The window keeps its request between
// uses, with the name chosen last in fileName, so that name is offered again.
struct SaveRequest
{
    QString title;
    QStringList nameFilters;       // as the dialog lists them: "Text Files (*.txt)"
    bool confirmOverwrite = false; // ask before an existing file is replaced
    QString fileName;              // offered in the dialog
};

// What the open dialog opens with: a file to open, or a folder.
struct OpenRequest
{
    QString title;
    QString start;           // the folder it shows first
    QStringList nameFilters; // as the dialog lists them; none for a folder
    bool folder = false;     // a folder is chosen, not a file
};

class Platform
{
public:
    virtual ~Platform() = default;

    // Modal; OK for the styles with only an OK button, else the button
    // pressed (Escape and the close box: No, or Cancel).
    virtual Answer messageBox(const QString &text, MessageStyle style, const QString &title) = 0;
    // A warning that does not wait for its answer: the window goes on
    // behind it. details are shown on request, one a line.
    virtual void tell(const QString &text, const QStringList &details, const QString &title) = 0;
    // Modal; the chosen file or folder, or nothing on Cancel, Escape or the close box.
    virtual std::optional<QString> showOpen(const OpenRequest &request) = 0;
    // Modal; the chosen path, or nothing on Cancel, Escape or the close box.
    virtual std::optional<QString> showSave(const SaveRequest &request) = 0;
    // True only when the clipboard really holds the text afterwards.
    virtual bool setClipboardText(const QString &text) = 0;
    // The busy pointer over all of the program's windows, or the normal one
    // again. Setting the state it is in changes nothing.
    virtual void setBusyPointer(bool busy) = 0;
    // Starts the sound in the background; a missing or unplayable file is ignored.
    virtual void playSound(const QString &path) = 0;
    virtual QDate currentDate() = 0;
    virtual VersionRecord versionRecord() = 0;
};

} // namespace larkspire
