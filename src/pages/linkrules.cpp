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

// JavaScript's white space (its trim and \s), which Lighthouse's rules use.
bool isScriptSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x09 || u == 0x0a || u == 0x0b || u == 0x0c || u == 0x0d || u == 0x20 || u == 0xa0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200a) || u == 0x2028 || u == 0x2029 || u == 0x202f || u == 0x205f || u == 0x3000 ||
           u == 0xfeff;
}

QString scriptTrimmed(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isScriptSpace(text[from]))
        ++from;
    while (to > from && isScriptSpace(text[to - 1]))
        --to;
    return text.sliced(from, to - from).toString();
}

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

void addFinding(RuleFindings &out, const AuditInput &in, const GumboNode *node, AuditCode code, const QString &text,
                const std::optional<QString> &href)
{
    out.addFinding({in.lineOf(node), code, text, href}, node);
}

} // namespace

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
        const QString text = scriptTrimmed(anchorText(anchor));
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

namespace {

// axe's roles (4.x, as Lighthouse 12.2.3 runs it): those it knows, and of
// them those that ask for an accessible name. The abstract ones are no
// element's role.
bool knownRole(QStringView role)
{
    static const QSet<QString> roles = [] {
        QSet<QString> set;
        for (const QString &word :
             QStringLiteral(
                 "alert alertdialog application article banner blockquote button caption cell checkbox code "
                 "columnheader combobox comment complementary contentinfo definition deletion dialog directory "
                 "document emphasis feed figure form grid gridcell group heading image img insertion link list "
                 "listbox listitem log main marquee math menu menubar menuitem menuitemcheckbox menuitemradio meter "
                 "mark navigation none note option paragraph presentation progressbar radio radiogroup region row "
                 "rowgroup rowheader scrollbar search searchbox sectionfooter sectionheader separator slider "
                 "spinbutton status strong subscript superscript switch suggestion tab table tablist tabpanel term "
                 "text textbox time timer toolbar tooltip tree treegrid treeitem doc-abstract doc-acknowledgments "
                 "doc-afterword doc-appendix doc-backlink doc-biblioentry doc-bibliography doc-biblioref "
                 "doc-chapter doc-colophon doc-conclusion doc-cover doc-credit doc-credits doc-dedication "
                 "doc-endnote doc-endnotes doc-epigraph doc-epilogue doc-errata doc-example doc-footnote "
                 "doc-foreword doc-glossary doc-glossref doc-index doc-introduction doc-noteref doc-notice "
                 "doc-pagebreak doc-pagelist doc-part doc-preface doc-prologue doc-pullquote doc-qna doc-subtitle "
                 "doc-tip doc-toc graphics-document graphics-object graphics-symbol")
                 .split(u' '))
            set.insert(word);
        return set;
    }();
    return roles.contains(role.toString());
}

bool roleNeedsName(QStringView role)
{
    static const QStringList roles =
        QStringLiteral("alertdialog application button checkbox combobox dialog image img link listbox menuitem "
                       "menuitemcheckbox menuitemradio meter option progressbar radio searchbox slider spinbutton "
                       "switch textbox toolbar treeitem graphics-document graphics-symbol")
            .split(u' ');
    return roles.contains(role);
}

// The first role the element's role attribute names that axe knows.
QString explicitRole(const GumboNode *node)
{
    for (const QString &word : attributeText(node, "role").toLower().split(u' ', Qt::SkipEmptyParts)) {
        if (knownRole(word))
            return word;
    }
    return {};
}

// axe's text clean-up: runs of white space as one space, trimmed.
QString axeSanitized(const QString &text)
{
    QString spaced = text;
    spaced.replace(QChar(0xa0), u' ');
    QString out;
    bool lastSpace = false;
    for (QChar c : std::as_const(spaced)) {
        const bool space = isScriptSpace(c);
        if (space && lastSpace)
            continue;
        out.append(space ? QChar(u' ') : c);
        lastSpace = space;
    }
    return scriptTrimmed(out);
}

bool presentational(const GumboNode *image)
{
    const QString role = explicitRole(image);
    if (role != QLatin1String("none") && role != QLatin1String("presentation"))
        return false;
    // A global ARIA attribute, or being focusable, makes a browser ignore the role.
    for (const char *name : {"aria-actions",
                             "aria-atomic",
                             "aria-braillelabel",
                             "aria-brailleroledescription",
                             "aria-busy",
                             "aria-controls",
                             "aria-current",
                             "aria-describedby",
                             "aria-description",
                             "aria-details",
                             "aria-disabled",
                             "aria-dropeffect",
                             "aria-errormessage",
                             "aria-flowto",
                             "aria-grabbed",
                             "aria-haspopup",
                             "aria-hidden",
                             "aria-invalid",
                             "aria-keyshortcuts",
                             "aria-label",
                             "aria-labelledby",
                             "aria-live",
                             "aria-owns",
                             "aria-relevant",
                             "aria-roledescription",
                             "tabindex"}) {
        if (hasAttribute(image, name))
            return false;
    }
    return true;
}

// Whether the elements aria-labelledby names (by id, the first of each)
// hold text. Each element's id is looked up, and its text read, once a page.
class LabelTexts
{
public:
    explicit LabelTexts(const AuditInput &in)
        : m_in(in)
    {}

    bool labelled(const GumboNode *image)
    {
        const QByteArrayView held = attribute(image, "aria-labelledby");
        if (held.trimmed().isEmpty())
            return false;
        if (m_byId.isEmpty()) {
            for (const GumboNode *named : m_in.elements.named) {
                const QByteArrayView id = attribute(named, "id");
                if (!id.isEmpty() && !m_byId.contains(id))
                    m_byId.insert(id, named);
            }
        }
        for (const QByteArray &id : held.toByteArray().simplified().split(' ')) {
            const GumboNode *named = m_byId.value(id);
            if (named && hasText(named))
                return true;
        }
        return false;
    }

private:
    bool hasText(const GumboNode *named)
    {
        const auto known = m_hasText.constFind(named);
        if (known != m_hasText.cend())
            return *known;
        bool found = !axeSanitized(textOf(named)).isEmpty() ||
                     !axeSanitized(attributeText(named, "aria-label")).isEmpty() ||
                     !axeSanitized(attributeText(named, "alt")).isEmpty();
        forEachElement(named, [&](const GumboNode *inner) { found = found || !axeSanitized(textOf(inner)).isEmpty(); });
        m_hasText.insert(named, found);
        return found;
    }

    const AuditInput &m_in;
    QHash<QByteArrayView, const GumboNode *> m_byId;
    QHash<const GumboNode *, bool> m_hasText;
};

} // namespace

void imageAltMissing(const AuditInput &in, const PageAudit &, RuleFindings &out)
{
    static const QRegularExpression onlySpace(QStringLiteral("^\\s+$"));
    LabelTexts labels(in);
    for (const GumboNode *image : in.elements.images) {
        if (insideNoscript(image) || hiddenFrom(image, true))
            continue;
        // axe leaves out pictures whose role asks for no name.
        const QString role = explicitRole(image);
        if (!role.isEmpty() && role != QLatin1String("none") && role != QLatin1String("presentation") &&
            !roleNeedsName(role) && !hasAttribute(image, "tabindex"))
            continue;
        bool hasAlt = false;
        const QString alt = QString::fromUtf8(attribute(image, "alt", &hasAlt));
        const bool shown = !presentational(image);
        QString why;
        if (hasAlt && shown && onlySpace.match(alt).hasMatch())
            why = QStringLiteral("its alt text is only white space");
        else if (!hasAlt && shown && axeSanitized(attributeText(image, "aria-label")).isEmpty() &&
                 !labels.labelled(image) && axeSanitized(attributeText(image, "title")).isEmpty())
            why = QStringLiteral("no alt text");
        if (why.isEmpty())
            continue;
        bool hasSrc = false;
        const QString src = QString::fromUtf8(attribute(image, "src", &hasSrc));
        addFinding(out, in, image, AuditCode::ImageAltMissing,
                   QStringLiteral("img: %1, so readers who cannot see it are not told what it shows").arg(why),
                   hasSrc ? std::optional(src) : std::nullopt);
    }
}

} // namespace larkspire::pages
