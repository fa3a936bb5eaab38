#pragma once

// What an edit of a page does, worked out from the page's elements before
// any byte changes: what stands in the way of the block and goes, the
// block's canonical, social and Robots lines, and the title.

#include "finding.h"
#include "foundblock.h"
#include "pageedit.h"
#include "pageelements.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace larkspire::pages {

// What the page holds besides the block, that the block's lines depend on.
struct PageHolds
{
    std::vector<const GumboNode *> titles;
    std::vector<const GumboNode *> canonicals; // own canonical links
    std::vector<const GumboNode *> socials;    // own og:* and twitter:* elements
    bool ownImage = false;                     // an own og:image
};

PageHolds pageHolds(const PageElements &elements, const std::vector<FoundBlock> &blocks);

// What this run writes into the page's block, worked out from the page.
struct Plan
{
    std::vector<const GumboNode *> conflictingCanonicals;
    std::vector<const GumboNode *> conflictingSocials;
    std::optional<QString> canonicalLine; // the block's canonical link
    std::optional<QString> canonical;     // the canonical address
    bool social = false;
    bool keepOwnImage = false;
};

Plan plan(const PageHolds &holds, const EditOptions &options);

// What stands in the way of the block: META elements the program did not
// write, and blocks beyond the first, in the order of the page; and, when
// the block writes them, the page's own canonical link and social elements.
struct Conflict
{
    Span span;
    QString text;
    bool robots = false; // a Robots element
    QString robotsValue;
};

std::vector<Conflict> findConflicts(const PageElements &elements, const std::vector<FoundBlock> &blocks,
                                    const Plan &plan);

// The block's Robots value: the one asked for; else the page's own wish (a
// Robots element removed, or the earlier block's line), any that asks not to
// index winning; else the default. Also the line of a removed element whose
// noindex the value lifts.
struct RobotsChoice
{
    QString value;
    int liftedAt = 0;
};

RobotsChoice chooseRobots(QByteArrayView text, const std::vector<Conflict> &conflicts,
                          const std::vector<FoundBlock> &blocks, const EditOptions &options);

// A title's text as the page's markup: what would start a tag or a
// character reference escaped, line breaks as the page's own.
QByteArray titleMarkup(const QString &title, QByteArrayView eol);

// What the title asks of the page: its text replaced, a title element
// added, nothing, or why the page is left untouched.
struct TitlePlan
{
    std::optional<Span> replace; // the text to replace
    bool add = false;
    QList<Finding> stops;
    QString after; // the page's title once edited (collapsed), for og:title
};

TitlePlan planTitle(const ParsedPage &parsed, const PageHolds &holds, const EditOptions &options);

} // namespace larkspire::pages
