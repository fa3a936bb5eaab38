#pragma once

// The window's longer texts and those several parts share: the maker's name
// and addresses, the long captions, the message boxes, the save dialog, and
// the line written when no window can open. The short captions and the
// pictures' names stand in the window's layout table, the prompts for a
// missing field with the input rule (inputcheck.h), the tag lines in the tag
// builder; the command line and the page layers write their own messages.
// Lines inside a text are joined by CR LF with no line end after the last,
// as in the tag text.

#include <QString>
#include <QStringList>

namespace larkspire::texts {

inline constexpr char kProductName[] = "META Tag Larkspire";
inline constexpr char kEol[] = "\r\n";

// The maker. The host is the one value the addresses are built from.
inline constexpr char kMakerHost[] = "www.velmoor-voriziriru.example";
inline constexpr char kMakerEmail[] = "info@velmoor-voriziriru.example";
inline constexpr char kMakerCompany[] = "Velmoor && Voriziriru, Inc.";
QString makerWebAddress(); // "https://<host>/"

// A caption as it shows: "&&" gives one "&", a single "&" marks an access key
// and is not shown. The maker's name is stored as a caption.
QString captionDisplayText(const QString &caption);

inline constexpr char kWelcome[] =
    "Welcome to META Tag Larkspire.  This program generates the necessary HTML tags to "
    "increase your site's ranking in major search engines.  It is very important that you "
    "answer every question in order to achieve the best results.  If you have any questions "
    "or comments, click the \"Feedback\" button below.";

inline constexpr char kAboutParagraph[] =
    "Velmoor && Voriziriru, Inc. develops and maintains professional web sites for businesses "
    "around the world.  Our team brings many years of experience in building web sites of "
    "every size.  Our specialties include HTML, CSS, JavaScript, PHP, Perl, C++, Visual Basic "
    "and graphic design.  Visit our web site to find out more about us.  We look forward to "
    "building a corporate presence for you.";

inline constexpr char kGenerating[] = "Generating META Tags . . .";
inline constexpr char kYourTags[] = "Your META Tags:";

QString instructions();
QString contactText(const QString &companyName);
QString farewellText();
// "Version: " Major "." Minor Revision: release 1.0.7 reads "Version: 1.07".
QString versionLabel(int major, int minor, int revision);

// Message boxes: text and title.
struct Message
{
    const char *text;
    const char *title;
};
QString messageText(const Message &m);

inline constexpr char kFarewellTitle[] = "Thank You!";
inline constexpr Message kStartOverQuestion{"Are you sure you want to start over?", "Confirmation"};
inline constexpr char kSuccessTitle[] = "Successful!";
inline constexpr char kUnsuccessfulTitle[] = "Unsuccessful!";
QString copiedText();
inline constexpr char kSaved[] = "Your META tags have been successfully saved!";
inline constexpr char kNotSaved[] = "Your META tags have NOT been saved!";
QString copyFailedText();
QString saveFailedText(const QString &path, const QString &reason);
// The reason given when the chosen path is a pipe, a device or a socket.
inline constexpr char kNotRegularFile[] = "Not a regular file";

// Started without a desktop to show its window on.
inline constexpr char kNeedsDesktop[] =
    "larkspire: this program needs a graphical desktop, and no display could be opened. "
    "To write tags without a window, run: larkspire --company NAME --description TEXT --keywords LIST";

// The save dialog: its title and its file types, each a description with its pattern.
inline constexpr char kSaveDialogTitle[] = "Save META Tags";
QStringList saveNameFilters(); // "Text Files (*.txt)", "All Files (*)"

} // namespace larkspire::texts
