#pragma once

// The one seam between the window and the desktop: message boxes, the save
// dialog, the mouse pointer, the clipboard, sound, the date and the version
// record. The window
// gets a Platform in its constructor; tests hand it a scripted one so that no
// test ever waits on a modal window.

#include <QDate>
#include <QString>

class QWidget;

namespace larkspire {

// Message box styles and answers, as the window's procedures use them.
enum MessageStyle : int {
    kStyleCritical = 16,   // stop icon, OK
    kStyleYesNo = 4,       // Yes and No, no icon
    kStyleInformation = 64 // information icon, OK
};
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

struct VersionRecord
{
    quint16 major = 0;
    quint16 minor = 0;
    quint16 revision = 0;
    QString comments;    // the maker's web host
    QString companyName; // as stored, with "&&" for one ampersand
    QString path;        // the program's folder
};

// This release's record: its version, the maker, and the given program folder.
VersionRecord releaseVersionRecord(const QString &programFolder);

// The save dialog's settings. fileName outlives one use, so the name chosen
// last is offered again.
struct SaveDialogState
{
    QString title;
    QString filter; // "Description|pattern|Description|pattern"
    int flags = 0;
    QString fileName;
};

class Platform
{
public:
    virtual ~Platform() = default;

    // Modal; returns kAnswerOk, kAnswerYes or kAnswerNo.
    virtual int messageBox(const QString &text, int style, const QString &title) = 0;
    // Modal; on a choice stores the path in state.fileName and returns true,
    // on Cancel, Escape or the close box returns false and leaves it alone.
    virtual bool showSave(SaveDialogState &state) = 0;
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
