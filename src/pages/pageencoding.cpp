#include "pageencoding.h"

#include "parsedpage.h"

#include <algorithm>

namespace larkspire::pages {

namespace {

constexpr QByteArrayView kBom("\xEF\xBB\xBF");

// The labels under which browsers read a page as UTF-8.
constexpr QByteArrayView kUtf8Labels[] = {"unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8",
                                          "x-unicode20utf8"};

bool isAsciiWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isAsciiWhitespace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isAsciiWhitespace(text.back()))
        text.chop(1);
    return text;
}

// The charset named in a http-equiv Content-Type value, as browsers find it.
QByteArrayView charsetInContent(QByteArrayView content)
{
    qsizetype from = 0;
    for (;;) {
        qsizetype at = -1;
        for (qsizetype i = from; i + 7 <= content.size(); ++i) {
            if (sameAscii(content.sliced(i, 7), "charset")) {
                at = i;
                break;
            }
        }
        if (at < 0)
            return {};
        qsizetype i = at + 7;
        while (i < content.size() && isAsciiWhitespace(content[i]))
            ++i;
        if (i >= content.size() || content[i] != '=') {
            from = i;
            continue;
        }
        ++i;
        while (i < content.size() && isAsciiWhitespace(content[i]))
            ++i;
        if (i >= content.size())
            return {};
        const char quote = content[i];
        if (quote == '"' || quote == '\'') {
            const qsizetype close = content.indexOf(quote, i + 1);
            return close < 0 ? QByteArrayView() : content.sliced(i + 1, close - i - 1);
        }
        qsizetype end = i;
        while (end < content.size() && !isAsciiWhitespace(content[end]) && content[end] != ';')
            ++end;
        return content.sliced(i, end - i);
    }
}

bool isUtf8Label(QByteArrayView label)
{
    label = trimmed(label);
    return std::any_of(std::begin(kUtf8Labels), std::end(kUtf8Labels),
                       [&](QByteArrayView known) { return sameAscii(label, known); });
}

// An encoding other than UTF-8 that the page declares, with the line of the declaration.
struct Declared
{
    QByteArray label;
    int line = 0;
};

std::optional<Declared> otherEncoding(const ParsedPage &parsed)
{
    // An XML declaration at the very start (XHTML pages).
    const GumboVector &top = childrenOf(parsed.document());
    if (top.length > 0) {
        const GumboNode *first = childAt(top, 0);
        // The parser keeps it as a comment; only then does the node hold text.
        if (first->type == GUMBO_NODE_COMMENT && first->v.text.start_pos.offset == 0) {
            const QByteArrayView original(first->v.text.original_text.data, first->v.text.original_text.length);
            const qsizetype at = original.startsWith("<?xml") ? original.indexOf("encoding") : -1;
            if (at >= 0) {
                const QByteArray pseudo = "charset" + original.sliced(at + 8).toByteArray();
                const QByteArrayView label = charsetInContent(pseudo);
                if (!label.isEmpty() && !isUtf8Label(label))
                    return Declared{trimmed(label).toByteArray(), 1};
            }
        }
    }
    std::optional<Declared> found;
    forEachElement(parsed.document(), [&](const GumboNode *node) {
        if (found || !isHtmlMeta(node))
            return;
        bool hasCharset = false;
        QByteArrayView label = attribute(node, "charset", &hasCharset);
        if (!hasCharset) {
            if (!sameAscii(trimmed(attribute(node, "http-equiv")), "content-type"))
                return;
            label = charsetInContent(attribute(node, "content"));
            if (label.isEmpty())
                return;
        }
        if (!isUtf8Label(label))
            found = Declared{trimmed(label).toByteArray(), lineAt(parsed.text(), sourceSpan(node).start)};
    });
    return found;
}

} // namespace

qsizetype byteOrderMarkLength(QByteArrayView page)
{
    return page.startsWith(kBom) ? kBom.size() : 0;
}

std::optional<Finding> encodingFinding(const ParsedPage &page)
{
    if (!page.text().isValidUtf8())
        return Finding{0, QStringLiteral("not valid UTF-8")};
    // NUL bytes pass as UTF-8 but are no text: a UTF-16 page without its
    // byte-order mark is ASCII with a NUL byte after every letter.
    if (const qsizetype nul = page.text().indexOf('\0'); nul >= 0)
        return Finding{lineAt(page.text(), nul), QStringLiteral("holds NUL bytes, so it is not UTF-8 text")};
    if (const std::optional<Declared> declared = otherEncoding(page)) {
        return Finding{
            declared->line,
            QStringLiteral("declares the encoding \"%1\", not UTF-8").arg(QString::fromUtf8(declared->label))};
    }
    return std::nullopt;
}

} // namespace larkspire::pages
