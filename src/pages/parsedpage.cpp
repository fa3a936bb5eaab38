/*
 * Owns one page's parse. ParsedPage copies the bytes into a zero-padded buffer, parses them with
 * Gumbo and frees the tree when destroyed, so every GumboNode pointer and every view into its text
 * is valid only while that ParsedPage lives. The free functions read that tree: child access,
 * element tests by tag and namespace, attribute lookup, source spans and the line of an offset.
 * Spans and lines come from the parser's positions, so they count bytes of the text given, not
 * characters.
 */
#include "parsedpage.h"

#include <QList>

#include <algorithm>
#include <cstring>

namespace larkspire::pages {

namespace {

// Zero bytes after the page in the parser's buffer. The parser (Gumbo
// 0.10.1) reads one byte past the end of its input in its named character
// reference matcher (consume_named_ref), for example when the page ends
// inside an attribute value holding "&". A view promises nothing after its
// last byte, so the parser always gets a copy that ends in zeros.
constexpr qsizetype kParserPadding = 16;

} // namespace

// m_text views the copy, not the caller's bytes, so the parser's offsets index m_buffer and the
// caller's array need not outlive the object.
ParsedPage::ParsedPage(QByteArrayView text)
    : m_buffer(text.size() + kParserPadding, Qt::Uninitialized)
    , m_options(kGumboDefaultOptions)
{
    char *data = m_buffer.data();
    // An empty view may have a null data pointer, which memcpy must not get even for zero bytes.
    if (!text.isEmpty())
        std::memcpy(data, text.data(), size_t(text.size()));
    std::memset(data + text.size(), 0, size_t(kParserPadding));
    m_text = QByteArrayView(data, text.size());
    m_options.max_errors = 0; // the parse errors are not reported: do not collect them
    m_output = gumbo_parse_with_options(&m_options, data, size_t(text.size()));
}

ParsedPage::~ParsedPage()
{
    // Freeing takes the same options the parse used, which is why they are kept as a member.
    gumbo_destroy_output(&m_options, m_output);
}

const GumboNode *ParsedPage::head() const
{
    // Only the html element's children are searched, where the parser places the head.
    const GumboVector &children = m_output->root->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const GumboNode *child = childAt(children, i);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_HEAD)
            return child;
    }
    return nullptr; // the parser always makes one; this is never reached
}

const GumboVector &childrenOf(const GumboNode *node)
{
    // The document node keeps its children in v.document, elements and templates in v.element; a
    // text node must not be passed.
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

const GumboNode *childAt(const GumboVector &children, unsigned i)
{
    return static_cast<const GumboNode *>(children.data[i]);
}

bool isElement(const GumboNode *node)
{
    // Template elements are a node type of their own in Gumbo, so they count here beside ordinary
    // elements.
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

bool isHtmlMeta(const GumboNode *node)
{
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_META &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

bool isHtmlTitle(const GumboNode *node)
{
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_TITLE &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

bool isCanonicalLink(const GumboNode *node)
{
    if (node->type != GUMBO_NODE_ELEMENT || node->v.element.tag != GUMBO_TAG_LINK ||
        node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return false;
    // rel is a list of words separated by ASCII white space.
    for (const QByteArray &word : attribute(node, "rel").toByteArray().simplified().split(' ')) {
        if (word.compare("canonical", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArrayView socialNameOf(const GumboNode *node)
{
    if (!isHtmlMeta(node))
        return {};
    const auto startsWith = [](QByteArrayView value, QByteArrayView prefix) {
        // The value must be longer than the prefix, so a bare "og:" is no social name; the prefix
        // is compared case-insensitively.
        return value.size() > prefix.size() && value.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
    };
    // property is read before name, so a META with property="og:x" and name="twitter:y" gives
    // og:x.
    for (const char *name : {"property", "name"}) {
        const QByteArrayView value = attribute(node, name);
        if (startsWith(value, "og:") || startsWith(value, "twitter:"))
            return value;
    }
    return {};
}

bool isInside(const GumboNode *node, const GumboNode *ancestor)
{
    for (const GumboNode *n = node->parent; n; n = n->parent) {
        if (n == ancestor)
            return true;
    }
    return false;
}

// Joins only the direct text and white-space children, so the text of child elements and of
// comments is left out; the parser's text is already decoded from character references.
QString textOf(const GumboNode *element)
{
    QByteArray text;
    const GumboVector &children = childrenOf(element);
    for (unsigned i = 0; i < children.length; ++i) {
        const GumboNode *child = childAt(children, i);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
            text += child->v.text.text;
    }
    return QString::fromUtf8(text);
}

// The span runs from just after the start tag to the start of the end tag, given only when a real
// </title> stands in this text at end_pos. original_end_tag must point there, begin with "</" and
// name title once reduced to its tag name; a title closed by the parser without one gives nothing.
// For "<title>Hi</title>" at offset 0: the start tag is 7 bytes and end_pos is 9, so the span is 7
// to 9.
std::optional<Span> titleTextSpan(const GumboNode *title, QByteArrayView text)
{
    const GumboElement &e = title->v.element;
    GumboStringPiece tag = e.original_end_tag;
    if (tag.length < 2 || tag.data != text.data() + e.end_pos.offset || tag.data[0] != '<' || tag.data[1] != '/')
        return std::nullopt;
    gumbo_tag_from_original_text(&tag);
    if (gumbo_tagn_enum(tag.data, tag.length) != GUMBO_TAG_TITLE)
        return std::nullopt;
    return Span{qsizetype(e.start_pos.offset + e.original_tag.length), qsizetype(e.end_pos.offset)};
}

QByteArrayView attribute(const GumboNode *element, const char *name, bool *present)
{
    // present tells an absent attribute from an empty one; both give an empty view.
    const GumboAttribute *a = gumbo_get_attribute(&element->v.element.attributes, name);
    if (present)
        *present = a != nullptr;
    return a ? QByteArrayView(a->value) : QByteArrayView();
}

Span sourceSpan(const GumboNode *node)
{
    // An element's span covers only its start tag as written, not its content; a text or comment
    // node's covers its text as written.
    if (isElement(node)) {
        const GumboElement &e = node->v.element;
        return {qsizetype(e.start_pos.offset), qsizetype(e.start_pos.offset + e.original_tag.length)};
    }
    const GumboText &t = node->v.text;
    return {qsizetype(t.start_pos.offset), qsizetype(t.start_pos.offset + t.original_text.length)};
}

bool sameAscii(QByteArrayView a, QByteArrayView b)
{
    // Lengths must match before qstrnicmp, which ignores the case of ASCII letters.
    return a.size() == b.size() && qstrnicmp(a.data(), a.size(), b.data(), b.size()) == 0;
}

int lineAt(QByteArrayView text, qsizetype offset)
{
    return int(std::count(text.begin(), text.begin() + offset, '\n')) + 1;
}

} // namespace larkspire::pages
