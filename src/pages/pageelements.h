#pragma once

// The elements of a page that its audit and its edit read, gathered in one
// walk over the tree. Each list is in the tree's order (the order a browser
// builds the page in), without what lies inside a template.

#include <QString>

#include <vector>

#include <gumbo.h>

namespace larkspire::pages {

class ParsedPage;

struct PageElements
{
    std::vector<const GumboNode *> titles;         // HTML title elements
    std::vector<const GumboNode *> canonicalLinks; // <link> elements whose rel holds "canonical"
    std::vector<const GumboNode *> metas;          // HTML META elements
    const GumboNode *templateFor = nullptr;        // the first <template for>, which patches the page as it loads
    // The text of the first paragraph in the body that shows any: all the
    // text inside the p element (its inline elements' too), white space
    // collapsed. A paragraph of white space alone, such as one left for
    // spacing, is passed over. Empty: none has text.
    QString firstParagraph;
};

PageElements collectElements(const ParsedPage &parsed);

// A paragraph's text shortened to the length search results show of a
// description: cut after the last whole word that fits, with an ellipsis;
// a first word longer than that is cut inside. Text that fits is as given.
QString shortenedParagraph(const QString &text);

// Whether node a comes before node b in the tree's order (an element before
// what it holds). Both belong to one tree.
bool precedes(const GumboNode *a, const GumboNode *b);

} // namespace larkspire::pages
