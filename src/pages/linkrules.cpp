#include "linkrules.h"

#include "pageaddress.h"
#include "parsedpage.h"
#include "urlsyntax.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace larkspire::pages {

namespace {

// Link texts that say nothing of where a link leads, in the languages
// Lighthouse 12.2.3 knows them in, compared in lower case.
const QSet<QString> &genericLinkTexts()
{
    static const QSet<QString> texts = [] {
        // English
        QSet<QString> set{
            QStringLiteral("click here"), QStringLiteral("click this"),  QStringLiteral("go"),
            QStringLiteral("here"),       QStringLiteral("information"), QStringLiteral("learn more"),
            QStringLiteral("more"),       QStringLiteral("more info"),   QStringLiteral("more information"),
            QStringLiteral("right here"), QStringLiteral("read more"),   QStringLiteral("see more"),
            QStringLiteral("start"),      QStringLiteral("this")};
        for (const char *text :
             {// Japanese
              "ここをクリック", "こちらをクリック", "リンク", "続きを読む", "続く", "全文表示",
              // Spanish
              "click aquí", "click aqui", "clicka aquí", "clicka aqui", "pincha aquí", "pincha aqui", "aquí", "aqui",
              "más", "mas", "más información", "más informacion", "mas información", "mas informacion", "este",
              "enlace", "este enlace", "empezar",
              // Portuguese
              "clique aqui", "ir", "mais informação", "mais informações", "mais", "veja mais",
              // Korean
              "여기", "여기를 클릭", "클릭", "링크", "자세히", "자세히 보기", "계속", "이동", "전체 보기",
              // Swedish
              "här", "klicka här", "läs mer", "mer", "mer info", "mer information",
              // Tamil
              "அடுத்த பக்கம்", "மறுபக்கம்", "முந்தைய பக்கம்", "முன்பக்கம்", "மேலும் அறிக", "மேலும் தகவலுக்கு", "மேலும் தரவுகளுக்கு",
              "தயவுசெய்து இங்கே அழுத்தவும்", "இங்கே கிளிக் செய்யவும்",
              // Persian
              "اطلاعات بیشتر", "اطلاعات", "این", "اینجا بزنید", "اینجا کلیک کنید", "اینجا", "برو", "بیشتر بخوانید",
              "بیشتر بدانید", "بیشتر", "شروع"})
            set.insert(QString::fromUtf8(text));
        return set;
    }();
    return texts;
}

// No generic text is longer: a link's text is read no further.
constexpr qsizetype kTextEnough = 64;

} // namespace

QString withoutScriptSpace(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!isScriptSpace(c))
            out.append(c);
    }
    return out;
}

bool hasAttribute(const GumboNode *node, const char *name)
{
    bool present = false;
    attribute(node, name, &present);
    return present;
}

QString attributeText(const GumboNode *node, const char *name)
{
    return QString::fromUtf8(attribute(node, name));
}

// Inside a <noscript>: text to a browser that runs scripts, as Lighthouse's does.
bool insideNoscript(const GumboNode *node)
{
    for (const GumboNode *n = node->parent; n; n = n->parent) {
        if (isHtml(n, GUMBO_TAG_NOSCRIPT))
            return true;
    }
    return false;
}

// The element or one around it has the hidden attribute (or, for a
// screen reader, aria-hidden="true").
bool hiddenFrom(const GumboNode *node, bool screenReader)
{
    for (const GumboNode *n = node; n && isElement(n); n = n->parent) {
        if (hasAttribute(n, "hidden"))
            return true;
        if (screenReader && attribute(n, "aria-hidden").trimmed().compare("true", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

namespace {

bool unrendered(const GumboNode *element)
{
    if (hasAttribute(element, "hidden") || element->type == GUMBO_NODE_TEMPLATE)
        return true;
    if (element->v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return false;
    switch (element->v.element.tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_TEXTAREA:
        return true;
    default:
        return false;
    }
}

// An anchor's text as Lighthouse reads it, up to about `enough` characters:
// an HTML anchor's rendered text (innerText: runs of white space as one
// space, a line break for <br>, what is hidden left out; all of its text
// when the anchor itself is hidden), an SVG anchor's whole text content.
QString anchorText(const GumboNode *anchor)
{
    const bool whole = anchor->v.element.tag_namespace != GUMBO_NAMESPACE_HTML || hiddenFrom(anchor, false);
    QString text;
    bool lastSpace = false;
    std::vector<const GumboNode *> waiting{anchor};
    while (!waiting.empty() && text.size() <= kTextEnough) {
        const GumboNode *node = waiting.back();
        waiting.pop_back();
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
            for (QChar c : QString::fromUtf8(node->v.text.text)) {
                const bool space = !whole && (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f');
                if (!space || !lastSpace)
                    text.append(space ? QChar(u' ') : c);
                lastSpace = space;
            }
            continue;
        }
        if (!isElement(node) || (node != anchor && !whole && unrendered(node)))
            continue;
        if (!whole && isHtml(node, GUMBO_TAG_BR)) {
            text.append(u'\n');
            lastSpace = false;
        }
        const GumboVector &children = childrenOf(node);
        for (unsigned i = children.length; i-- > 0;)
            waiting.push_back(childAt(children, i));
    }
    return text;
}

// The page's own address, and what its relative links resolve against.
struct PageUrls
{
    QUrl page;
    QUrl base;
};

PageUrls pageUrls(const AuditInput &in)
{
    PageUrls urls;
    urls.page = in.options->pageAddress
                    ? *in.options->pageAddress
                    : pageAddress(QUrl(QStringLiteral("http://site.invalid/")), in.options->pathBelowRoot);
    urls.base = urls.page;
    if (in.elements.base) {
        const QUrl base = urls.page.resolved(QUrl(cleanedHref(attributeText(in.elements.base, "href"))));
        if (base.isValid())
            urls.base = base;
    }
    return urls;
}

QString anchorHref(const GumboNode *anchor)
{
    const GumboAttribute *href = hrefOf(anchor);
    return href ? QString::fromUtf8(href->value) : QString();
}

// Whether a link leads elsewhere than the page itself, as Lighthouse's
// link-text audit counts links: an http(s) or other address, not a script,
// a mail address or a place on this very page.
bool leadsElsewhere(const QString &href, const PageUrls &urls)
{
    const QString cleaned = cleanedHref(href);
    if (cleaned.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive) ||
        cleaned.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return false;
    QString slashed = cleaned;
    if (!slashed.contains(u':') || slashed.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        slashed.replace(u'\\', u'/');
    const QUrl target = urls.base.resolved(QUrl(slashed));
    return target.adjusted(QUrl::RemoveFragment) != urls.page.adjusted(QUrl::RemoveFragment);
}

} // namespace

void addFinding(RuleFindings &out, const AuditInput &in, const GumboNode *node, AuditCode code, const QString &text,
                const std::optional<QString> &href)
{
    out.addFinding({in.lineOf(node), code, text, href}, node);
}

void linkTextGeneric(const AuditInput &in, const PageAudit &, RuleFindings &out)
{
    const PageUrls urls = pageUrls(in);
    for (const GumboNode *anchor : in.elements.anchors) {
        if (!hrefOf(anchor) || insideNoscript(anchor))
            continue;
        const bool html = anchor->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
        // Lighthouse looks for "nofollow" anywhere in rel, as written.
        if (html && attribute(anchor, "rel").contains("nofollow"))
            continue;
        const QString href = anchorHref(anchor);
        if (!leadsElsewhere(href, urls))
            continue;
        const QString text = scriptTrimmed(anchorText(anchor)).toString();
        if (genericLinkTexts().contains(text.toLower()))
            addFinding(out, in, anchor, AuditCode::LinkTextGeneric,
                       QStringLiteral("link: the text \"%1\" does not say where the link leads").arg(text), href);
    }
}

void anchorNotCrawlable(const AuditInput &in, const PageAudit &, RuleFindings &out)
{
    static const QRegularExpression javaScriptVoid(QStringLiteral("javascript:void(\\(|)0(\\)|)"));
    const QString scheme = in.options->pageAddress ? in.options->pageAddress->scheme() : QStringLiteral("http");
    for (const GumboNode *anchor : in.elements.anchors) {
        if (insideNoscript(anchor))
            continue;
        const bool html = anchor->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
        bool hasRawHref = false;
        const QString held = QString::fromUtf8(attribute(anchor, "href", &hasRawHref));
        const QString raw = withoutScriptSpace(held);
        // A role, a mail address, or a named place to link to: not meant as a link.
        if (!scriptTrimmed(attributeText(anchor, "role")).isEmpty() || raw.startsWith(QLatin1String("mailto:")) ||
            (raw.isEmpty() && !attribute(anchor, "id").isEmpty()))
            continue;
        QString why;
        if (raw.startsWith(QLatin1String("file:")))
            why = QStringLiteral("names a file on the reader's own computer");
        else if (html && !scriptTrimmed(attributeText(anchor, "name")).isEmpty())
            continue;
        else if (html ? !hasRawHref : (hrefOf(anchor) && refusedAsUrl(cleanedHref(anchorHref(anchor)), scheme)))
            why = html ? QStringLiteral("has no href") : QStringLiteral("has no usable address");
        else if (javaScriptVoid.match(raw).hasMatch())
            why = QStringLiteral("runs a script instead of naming an address");
        else if (refusedAsUrl(cleanedHref(raw), scheme))
            why = QStringLiteral("holds no valid address");
        if (!why.isEmpty())
            addFinding(out, in, anchor, AuditCode::AnchorNotCrawlable,
                       QStringLiteral("link: %1, so search engines cannot follow it").arg(why),
                       hrefOf(anchor) ? std::optional(anchorHref(anchor)) : std::nullopt);
    }
}

} // namespace larkspire::pages
