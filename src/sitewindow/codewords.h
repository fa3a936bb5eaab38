#pragma once

// Each finding code in words, as the site window names it to people.

#include "pageaudit.h"
#include "sitefile.h"

#include <QString>

namespace larkspire::sitewindow {

// "No description element" for description-missing, ...
QString codeWords(pages::AuditCode code);
// The code named (as auditCodeName gives it) in words, the name in
// brackets after them: "No description element (description-missing)".
QString codeInWords(const QString &name);
// A finding in words: its text, or where the site layer leaves it unworded
// (the codes found across pages), the code in words, with the link named.
QString findingWords(const pages::AuditFinding &finding);
// A finding about robots.txt or sitemap.xml in words, on its line, with
// the address or the reader's detail it is about.
QString fileFindingWords(const site::FileFinding &finding);

} // namespace larkspire::sitewindow
