#pragma once

// The audit's rules, each a small function: it reads what the walk over the
// page collected and the values found, and adds the findings of its codes.

#include "lineindex.h"
#include "pageaudit.h"
#include "pageelements.h"

#include <QList>

#include <vector>

namespace larkspire::pages {

class ParsedPage;

// The META names the audit reads; Description has findings of its own when
// it stands outside the head.
enum class MetaName { Author, Description, Keywords, Robots, Copyright, Other };

struct NamedMeta
{
    const GumboNode *node = nullptr;
    MetaName name = MetaName::Other;
};

// What the rules read besides the page's values (PageAudit): the elements
// and what the walk found about them.
struct AuditInput
{
    const ParsedPage &parsed;
    const PageElements &elements;
    const LineIndex &lines;
    const AuditOptions *options = nullptr; // none: the META tags and the title alone
    int headLine = 0;
    std::vector<NamedMeta> named; // the META elements of the names above, in the page's order
    int keywordsLine = 0;
    int ogUrlLine = 0;
    bool hasOg = false; // any og:* line
    bool ogTitle = false;
    bool ogType = false;
    bool forbidden = false; // a robots element asks not to index the page
    bool redirects = false; // a meta refresh sends the reader to an address

    int lineOf(const GumboNode *node) const;
};

// A finding as a rule makes it, with the element it concerns (none for what
// concerns the page as a whole), to put findings on one line in the page's order.
struct RuleFinding
{
    AuditFinding finding;
    const GumboNode *node = nullptr;
};

class RuleFindings
{
public:
    // "field: finding", the most common ones given whole (made once and shared).
    void add(int line, AuditCode code, const QString &field, const QString &finding, const GumboNode *node = nullptr);
    void addText(int line, AuditCode code, const QString &whole, const GumboNode *node = nullptr);
    // In the order of their lines; on one line, those of elements in the
    // page's order before those of the page as a whole, each kind in the
    // order the rules ran.
    QList<AuditFinding> sorted(QList<AuditFinding> first) const;

private:
    std::vector<RuleFinding> m_found;
};

// The rules on one value, each finding on the line given: the audit runs
// them on the page's values in turn with the others, and titleFindings and
// their kin on one value alone. A width is the value's, measured at limit's
// font size.
void titleEmpty(const QString &title, int line, RuleFindings &out);
void titleLengthAndWidth(const QString &title, double width, const WidthLimit &limit, int line, RuleFindings &out);
void descriptionLength(const QString &description, int line, RuleFindings &out);
void descriptionWide(const QString &description, double width, const WidthLimit &limit, int line, RuleFindings &out);
// field: the element's name as the page writes it.
void robotsValue(const QString &field, const QString &robots, int line, RuleFindings &out,
                 const GumboNode *node = nullptr);

using AuditRule = void (*)(const AuditInput &, const PageAudit &, RuleFindings &);

// The rules in the order they run; some only with options.
struct RuleEntry
{
    AuditRule check;
    bool needsOptions;
};
extern const std::vector<RuleEntry> kAuditRules;

// Whether a meta refresh's content sends the reader to an address.
bool refreshesToAddress(QStringView content);
// Whether the canonical href names another page than the one audited.
bool namesAnotherPage(const QString &href, const AuditOptions &options);
// Without a base URL, of an absolute canonical href naming the page itself
// below the site root: the address the site is served at, its path prefix
// ("https://ex.example/3.11/" for ".../3.11/a/b.html" on the page a/b.html).
// Of the root page's: the folder it names, whichever that is.
std::optional<QUrl> shownSiteAddress(const QString &href, const AuditOptions &options);
// Whether the canonical link names an address no crawler can visit (see
// isUnusableAddress): it then names no page, and the page stands for itself.
bool canonicalUnusable(const PageAudit &audit, const AuditOptions *options);

} // namespace larkspire::pages
