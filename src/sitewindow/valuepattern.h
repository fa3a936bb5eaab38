#pragma once

// Patterns that make a title or a description for many rows at once:
// literal text and placeholders such as "{title} | {site}". Pure: text in,
// text out.
//
// A placeholder whose value is empty (or white space) is left out with the
// separator that would dangle beside it. A separator is the literal text
// between two placeholders, or between a placeholder and the pattern's
// start or end. The text before the first placeholder goes with it, the
// text after the last with that; between two placeholders that are kept,
// with empty ones left out between them, the separator that followed the
// first of the two stays. So "{title} | {site}" without a company is the
// title alone, and a pattern whose placeholders are all empty gives nothing.

#include <QList>
#include <QString>

namespace larkspire::sitewindow {

struct SitePage;

struct Placeholder
{
    QString name; // with its braces: "{title}"
    QString value;
};

// The pattern with each placeholder named in it replaced by its value, in
// one pass (a value holding a placeholder's name is not replaced again).
// Braces that name no placeholder are literal text.
QString filledPattern(const QString &pattern, const QList<Placeholder> &placeholders);

// The description pattern's placeholders, as the dialog names them.
inline constexpr const char *kTitlePlaceholder = "{title}";
inline constexpr const char *kSitePlaceholder = "{site}";
inline constexpr const char *kFirstParagraphPlaceholder = "{first paragraph}";

// A page's description from a pattern: its title (as edited), the company
// and its first paragraph.
QString descriptionFromPattern(const QString &pattern, const SitePage &page, const QString &company);

} // namespace larkspire::sitewindow
