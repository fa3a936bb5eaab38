/*
 * Builds the window's multi-line texts from fixed sentences and the maker constants in texts.h.
 * Each multi-line text is a string list joined with kEol. An empty entry in the list gives a blank
 * line, because a CR LF lands on both sides of it. makerWebAddress is the single place the maker's
 * host becomes an address, and the contact and farewell texts both call it.
 */
#include "texts.h"

#include <QStringList>

namespace larkspire::texts {

QString makerWebAddress()
{
    // Only the host is stored, so the scheme and trailing slash are added here.
    return QStringLiteral("https://") + QLatin1String(kMakerHost) + QLatin1Char('/');
}

QString captionDisplayText(const QString &caption)
{
    // A caption with no ampersand is returned as it is, with no copy.
    if (!caption.contains(QLatin1Char('&')))
        return caption;
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
                shown += QLatin1Char('&');
            // Skips the marker. For "&&" the loop lands on the second "&", which the check below
            // leaves out, so "A&&B" gives "A&B". For "&File" it lands on "F", so the result is
            // "File". A lone "&" at the end is dropped.
            ++i; // the access-key marker itself is not shown; the next character is
            if (i < caption.size() && caption[i] != QLatin1Char('&'))
                shown += caption[i];
            continue;
        }
        shown += caption[i];
    }
    return shown;
}

QString instructions()
{
    return QStringList{QStringLiteral("Instructions For Use:"),
                       QString(),
                       QStringLiteral("1) Locate the </head> tag in your HTML code."),
                       QStringLiteral("2) Paste the META tags immediately before it."),
                       QStringLiteral("3) Upload the web site to your server."),
                       QStringLiteral("4) Promote your web site to search engines!")}
        .join(QLatin1String(kEol));
}

QString contactText(const QString &companyName)
{
    // The company name is inserted as given; it is not passed through captionDisplayText.
    return QStringList{QStringLiteral("Copyright \u00A9 ") + companyName, QStringLiteral("All Rights Reserved."),
                       QString(), QStringLiteral("E-Mail: ") + QLatin1String(kMakerEmail),
                       QStringLiteral("Web Site: ") + makerWebAddress()}
        .join(QLatin1String(kEol));
}

QString farewellText()
{
    return QStringList{QStringLiteral("Thank you for using META Tag Larkspire!"), QString(),
                       QStringLiteral("Visit us online at ") + makerWebAddress() +
                           QStringLiteral(" for the latest version of this program.")}
        .join(QLatin1String(kEol));
}

QString versionLabel(int major, int minor, int revision)
{
    // The revision is appended straight after the minor number, with no separator or padding, so
    // 2.1.3 gives "Version: 2.13".
    return QStringLiteral("Version: %1.%2%3").arg(major).arg(minor).arg(revision);
}

QString messageText(const Message &m)
{
    // Only the text is decoded from UTF-8; the title is read elsewhere.
    return QString::fromUtf8(m.text);
}

QString copiedText()
{
    return QStringList{QStringLiteral("Your META tags have been successfully copied to your clipboard!"), QString(),
                       QStringLiteral("To paste them into your web site, press CTRL-V before the </head> tag.")}
        .join(QLatin1String(kEol));
}

QString copyFailedText()
{
    return QStringList{QStringLiteral("Your META tags could not be copied to the clipboard."), QString(),
                       QStringLiteral("Another program may be holding the clipboard. Please try again.")}
        .join(QLatin1String(kEol));
}

QString saveFailedText(const QString &path, const QString &reason)
{
    return QStringList{QStringLiteral("Your META tags could not be saved to \"%1\".").arg(path), QString(),
                       QStringLiteral("Reason: %1").arg(reason)}
        .join(QLatin1String(kEol));
}

QStringList saveNameFilters()
{
    return {QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")};
}

} // namespace larkspire::texts
