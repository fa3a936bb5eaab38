#pragma once

// A page as the HTML5 parser reads it, and the small questions the page
// code asks of its tree. Offsets in the tree are byte offsets into text().

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

#include <gumbo.h>

namespace larkspire::pages {

class ParsedPage
{
public:
    // text: the page without its byte-order mark. It is copied: the tree
    // points into the copy, so the view need not outlive this object.
    explicit ParsedPage(QByteArrayView text);
    ~ParsedPage();
    ParsedPage(const ParsedPage &) = delete;
    ParsedPage &operator=(const ParsedPage &) = delete;

    // The bytes the tree was built from; the same bytes as those given.
    QByteArrayView text() const { return m_text; }
    const GumboNode *document() const { return m_output->document; }
    // The head element: the parser always makes one, explicit or implied.
    const GumboNode *head() const;

private:
    QByteArray m_buffer; // the page, then a terminator and padding
    QByteArrayView m_text;
    GumboOptions m_options;
    GumboOutput *m_output = nullptr;
};

// Where a node's own text lies in the source: a start tag, or a comment
// (or other text) with its delimiters.
struct Span
{
    qsizetype start = 0;
    qsizetype end = 0;
};

const GumboVector &childrenOf(const GumboNode *node);
const GumboNode *childAt(const GumboVector &children, unsigned i);
bool isElement(const GumboNode *node); // an element or a template
bool isHtmlMeta(const GumboNode *node);
bool isHtmlTitle(const GumboNode *node);
// A <link> whose rel holds the word "canonical".
bool isCanonicalLink(const GumboNode *node);
// A META element's Open Graph or Twitter name (og:..., twitter:...) from its
// property or name attribute; empty when it has none.
QByteArrayView socialNameOf(const GumboNode *node);
bool isInside(const GumboNode *node, const GumboNode *ancestor);
// The text of an element's own text children, character references decoded.
QString textOf(const GumboNode *element);
// Where a title element's text lies (between its start and end tags);
// nothing when it is not ended by its own end tag.
std::optional<Span> titleTextSpan(const GumboNode *title, QByteArrayView text);
// An attribute's value; an empty view when absent (present tells them apart).
QByteArrayView attribute(const GumboNode *element, const char *name, bool *present = nullptr);
Span sourceSpan(const GumboNode *node);
// Whether two names are the same in ASCII, case ignored, as HTML compares
// element, attribute and encoding names.
bool sameAscii(QByteArrayView a, QByteArrayView b);

// The 1-based line of a byte offset.
int lineAt(QByteArrayView text, qsizetype offset);

// Visits every element of the document in source order, but not what lies
// inside a template: that is not part of the page until a script uses it.
// The elements still to visit wait on a stack of their own, not the
// program's: a page may nest them as deep as it likes.
template<typename Visit> void forEachElement(const GumboNode *node, Visit &&visit)
{
    std::vector<const GumboNode *> waiting;
    const auto push = [&waiting](const GumboNode *parent) {
        const GumboVector &children = childrenOf(parent);
        for (unsigned i = children.length; i-- > 0;) {
            if (isElement(childAt(children, i)))
                waiting.push_back(childAt(children, i));
        }
    };
    push(node);
    while (!waiting.empty()) {
        const GumboNode *element = waiting.back();
        waiting.pop_back();
        visit(element);
        if (element->type != GUMBO_NODE_TEMPLATE)
            push(element);
    }
}

} // namespace larkspire::pages
