#include "nesting.h"

#include <QByteArray>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace larkspire::pages {

namespace {

using Names = std::initializer_list<QByteArrayView>;

bool among(QByteArrayView name, Names names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that hold nothing, and those the parser never nests.
const Names kVoid{"area",  "base",  "basefont", "bgsound", "br",    "col",  "embed",    "hr",
                      "image", "img",   "input",    "keygen",  "link",  "meta", "param",    "source",
                      "track", "wbr",   "frame",    "html",    "head",  "body", "frameset", "menuitem"};
// Elements whose content is text up to their own end tag.
const Names kRawText{"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "noscript"};
// Start tags that close an open p first.
const Names kClosesP{"address", "article", "aside",  "blockquote", "center", "details", "dialog", "dir",
                         "div",     "dl",      "fieldset", "figcaption", "figure", "footer",  "header", "hgroup",
                         "main",    "menu",    "nav",    "ol",         "p",      "search",  "section", "summary",
                         "ul",      "h1",      "h2",     "h3",         "h4",     "h5",      "h6",     "pre",
                         "listing", "form",    "li",     "dd",         "dt",     "table"};
// The elements that stop the search for an open li, dd or dt to close
// (the parser's special elements that can stand open, but address, div and p).
const Names kStopsListItems{"applet", "article", "aside",   "blockquote", "button", "caption",  "center",  "colgroup",
                            "dd",     "details", "dir",     "dl",         "dt",     "fieldset", "figcaption", "figure",
                            "footer", "form",    "h1",      "h2",         "h3",     "h4",       "h5",      "h6",
                            "header", "hgroup",  "li",      "listing",    "main",   "marquee",  "menu",    "nav",
                            "object", "ol",      "pre",     "search",     "section", "select",  "summary", "table",
                            "tbody",  "td",      "template", "tfoot",     "th",     "thead",    "tr",      "ul"};
const Names kHeadings{"h1", "h2", "h3", "h4", "h5", "h6"};
// Where the parser stops looking for an element to close.
const Names kScopes{"applet", "caption", "table", "td", "th", "marquee", "object", "template", "svg", "math"};

class OpenElements
{
public:
    explicit OpenElements(int limit)
        : m_limit(size_t(limit))
    {}

    // A start tag; true once more than the limit stand open.
    bool start(const QByteArray &name, bool selfClosing)
    {
        // Outside a table the parser drops a table's parts; a form inside
        // a form too.
        if (among(name, {"caption", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"}) && !has("table"))
            return false;
        if (name == "form" && has("form"))
            return false;
        closeImplied(name);
        if (selfClosing && inForeign())
            return false;
        m_open.push_back(name);
        return m_open.size() > m_limit;
    }

    void end(const QByteArray &name) { closeTo({name}, {}); }

private:
    bool has(QByteArrayView name) const
    {
        return std::find(m_open.begin(), m_open.end(), name) != m_open.end();
    }

    bool inForeign() const { return has("svg") || has("math"); }

    bool topIs(Names names) const { return !m_open.empty() && among(m_open.back(), names); }

    // Closes the innermost open element of those names, and all it holds,
    // unless an element of the boundary stands in between.
    void closeTo(Names names, Names boundary)
    {
        for (size_t i = m_open.size(); i-- > 0;) {
            if (among(m_open[i], names)) {
                m_open.resize(i);
                return;
            }
            if (among(m_open[i], boundary))
                return;
        }
    }

    void closeImplied(const QByteArray &name)
    {
        if (among(name, kClosesP))
            closeTo({"p"}, kScopes);
        if (among(name, kHeadings) && topIs(kHeadings))
            m_open.pop_back();
        if (name == "li")
            closeTo({"li"}, kStopsListItems);
        else if (name == "dd" || name == "dt")
            closeTo({"dd", "dt"}, kStopsListItems);
        else if (name == "a")
            closeTo({"a"}, {"applet", "caption", "td", "th", "marquee", "object", "template"});
        else if (among(name, {"button", "nobr", "select", "table", "caption", "colgroup"}))
            closeTo({name}, name == "table" ? Names{} : kScopes);
        else if (name == "td" || name == "th")
            closeTo({"td", "th"}, {"table"});
        else if (name == "tr")
            closeTo({"tr"}, {"table"});
        else if (among(name, {"tbody", "thead", "tfoot"}))
            closeTo({"tbody", "thead", "tfoot"}, {"table"});
        else if (name == "option" && topIs({"option"}))
            m_open.pop_back();
        else if (name == "optgroup")
            while (topIs({"option", "optgroup"}))
                m_open.pop_back();
        else if (among(name, {"rb", "rp", "rt", "rtc"}))
            while (topIs({"rb", "rp", "rt", "rtc"}))
                m_open.pop_back();
    }

    size_t m_limit;
    std::vector<QByteArray> m_open;
};

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isTagSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Where the tag that starts at from ends (at its '>'), quoted attribute
// values skipped; -1 when the page ends first.
qsizetype tagEnd(QByteArrayView text, qsizetype from)
{
    char quote = 0;
    bool afterEquals = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '>') {
            return i;
        } else if (afterEquals && (c == '"' || c == '\'')) {
            quote = c;
        }
        if (!isTagSpace(c))
            afterEquals = c == '=';
    }
    return -1;
}

// Where the end tag of a raw text element starts, from from; -1 when it has none.
qsizetype rawTextEnd(QByteArrayView text, qsizetype from, const QByteArray &name)
{
    const QByteArray endTag = "</" + name;
    for (qsizetype at = from; (at = text.indexOf("</", at)) >= 0; at += 2) {
        if (text.size() - at >= endTag.size() &&
            text.sliced(at, endTag.size()).compare(endTag, Qt::CaseInsensitive) == 0)
            return at;
    }
    return -1;
}

} // namespace

bool nestsDeeperThan(QByteArrayView text, int limit)
{
    OpenElements open(limit);
    for (qsizetype at = 0; (at = text.indexOf('<', at)) >= 0;) {
        const QByteArrayView rest = text.sliced(at);
        if (rest.startsWith("<!--")) {
            at = text.indexOf("-->", at + 4);
            if (at < 0)
                return false;
            at += 3;
            continue;
        }
        const bool isEnd = rest.startsWith("</");
        const qsizetype nameAt = at + (isEnd ? 2 : 1);
        if (nameAt >= text.size() || !isAsciiLetter(text[nameAt])) {
            // "<!DOCTYPE", "<?...": up to the next '>'; a lone "<" is text.
            at = rest.startsWith("<!") || rest.startsWith("<?") || rest.startsWith("</") ? text.indexOf('>', at) : at + 1;
            if (at < 0)
                return false;
            continue;
        }
        qsizetype nameEnd = nameAt;
        while (nameEnd < text.size() && !isTagSpace(text[nameEnd]) && text[nameEnd] != '/' && text[nameEnd] != '>')
            ++nameEnd;
        const QByteArray name = text.sliced(nameAt, nameEnd - nameAt).toByteArray().toLower();
        const qsizetype close = tagEnd(text, nameEnd);
        if (close < 0)
            return false;
        at = close + 1;
        if (isEnd) {
            open.end(name);
        } else if (name == "plaintext") {
            return false; // the rest of the page is text
        } else if (among(name, kRawText)) {
            at = rawTextEnd(text, at, name);
            if (at < 0)
                return false;
        } else if (!among(name, kVoid) && open.start(name, text[close - 1] == '/')) {
            return true;
        }
    }
    return false;
}

} // namespace larkspire::pages
