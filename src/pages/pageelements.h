#pragma once

// The elements of a page that its audit and its edit read, gathered in one
// walk over the tree. Each list is in the tree's order (the order a browser
// builds the page in), without what lies inside a template.

#include <QByteArrayView>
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
    // The body as search engines and readers of a page follow it.
    std::vector<const GumboNode *> anchors; // every <a>, HTML or SVG, with an href or not
    std::vector<const GumboNode *> images;  // HTML img elements
    std::vector<const GumboNode *> linking; // elements holding a link (see LinkKind), each once
    std::vector<const GumboNode *> named;   // elements with an id, and <a name>
    const GumboNode *base = nullptr;        // the first <base href>
};

PageElements collectElements(const ParsedPage &parsed);

// A paragraph's text shortened to the length search results show of a
// description: cut after the last whole word that fits, with an ellipsis;
// a first word longer than that is cut inside. Text that fits is as given.
QString shortenedParagraph(const QString &text);
// An HTML element of that tag.
bool isHtml(const GumboNode *node, GumboTag tag);
// Whether an element's rel, a list of words separated by ASCII white
// space, holds word (case ignored).
bool relHolds(const GumboNode *node, QByteArrayView word);
// An <a> in the HTML or the SVG namespace, which browsers both follow.
bool isAnchor(const GumboNode *node);
// An SVG <a>'s href, else its xlink:href (SVG's older spelling); an HTML
// element's href. Nothing when absent.
const GumboAttribute *hrefOf(const GumboNode *element);

// Whether node a comes before node b in the tree's order (an element before
// what it holds). Both belong to one tree.
bool precedes(const GumboNode *a, const GumboNode *b);

} // namespace larkspire::pages
