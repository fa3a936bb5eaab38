// The picture rule (axe's image-alt, as Lighthouse runs it) on its own: it
// carries axe's tables of roles and its reading of aria-labelledby, which
// the link rules beside it never need.

#include "linkrules.h"

#include "parsedpage.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace larkspire::pages {

namespace {

// axe's roles (4.x, as Lighthouse 12.2.3 runs it): those it knows, and of
// them those that ask for an accessible name. The abstract ones are no
// element's role.
bool knownRole(QStringView role)
{
    // Built once on first use by splitting on single spaces; each lookup copies the view into a
    // QString.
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
    // A short list; contains scans it.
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
    // The attribute is lowercased and split on spaces, skipping unknown words, so role="Fancy
    // Button" gives button; empty when no word is known.
    for (const QString &word : attributeText(node, "role").toLower().split(u' ', Qt::SkipEmptyParts)) {
        if (knownRole(word))
            return word;
    }
    return {};
}

// axe's text clean-up: runs of white space as one space, trimmed.
QString axeSanitized(const QString &text)
{
    // U+00A0 becomes a space first, then each run of isScriptSpace characters collapses to one
    // space before the trim, so "  a   b " gives "a b".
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
    return scriptTrimmed(out).toString();
}

// True only for role none or presentation with none of the listed attributes; presence alone
// counts, so even aria-hidden="false" or an empty tabindex cancels the role.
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
    // Keeps a reference to the input, so it must not outlive it; both maps fill lazily.
    explicit LabelTexts(const AuditInput &in)
        : m_in(in)
    {}

    // A missing or white-space aria-labelledby is no label, found without building the id map.
    bool labelled(const GumboNode *image)
    {
        const QByteArrayView held = attribute(image, "aria-labelledby");
        if (held.trimmed().isEmpty())
            return false;
        // The id map is built when an image first needs it; the first element with an id wins, so
        // later duplicates are never consulted.
        if (m_byId.isEmpty()) {
            for (const GumboNode *named : m_in.elements.named) {
                const QByteArrayView id = attribute(named, "id");
                if (!id.isEmpty() && !m_byId.contains(id))
                    m_byId.insert(id, named);
            }
        }
        // The ids are collapsed and split on single spaces; any one naming an element with text is
        // enough.
        for (const QByteArray &id : held.toByteArray().simplified().split(' ')) {
            const GumboNode *named = m_byId.value(id);
            if (named && hasText(named))
                return true;
        }
        return false;
    }

private:
    // Each named element's answer is remembered, so a label shared by many images is read once.
    bool hasText(const GumboNode *named)
    {
        const auto known = m_hasText.constFind(named);
        if (known != m_hasText.cend())
            return *known;
        // Text counts when the element's own text, aria-label or alt is non-empty after clean-up,
        // or when any element forEachElement visits holds text.
        bool found = !axeSanitized(textOf(named)).isEmpty() ||
                     !axeSanitized(attributeText(named, "aria-label")).isEmpty() ||
                     !axeSanitized(attributeText(named, "alt")).isEmpty();
        forEachElement(named, [&](const GumboNode *inner) { found = found || !axeSanitized(textOf(inner)).isEmpty(); });
        m_hasText.insert(named, found);
        return found;
    }

    const AuditInput &m_in;
    // Keys are views into the page's bytes, valid only while the parsed page is.
    QHash<QByteArrayView, const GumboNode *> m_byId;
    QHash<const GumboNode *, bool> m_hasText;
};

} // namespace

// Skips images inside noscript or hidden, and presentational ones; reports the rest when alt is
// present but only white space, or absent with no aria-label, no labelling element and no title.
void imageAltMissing(const AuditInput &in, const PageAudit &, RuleFindings &out)
{
    // Anchored and needing one character, so alt="" does not match and an empty alt is never
    // reported.
    static const QRegularExpression onlySpace(QStringLiteral("^\\s+$"));
    LabelTexts labels(in);
    for (const GumboNode *image : in.elements.images) {
        if (insideNoscript(image) || hiddenFrom(image, true))
            continue;
        // axe leaves out pictures whose role asks for no name.
        const QString role = explicitRole(image);
        // A known role other than none or presentation that needs no name skips the image unless
        // tabindex is present: role="heading" is skipped, role="button" checked.
        if (!role.isEmpty() && role != QLatin1String("none") && role != QLatin1String("presentation") &&
            !roleNeedsName(role) && !hasAttribute(image, "tabindex"))
            continue;
        bool hasAlt = false;
        const QString alt = QString::fromUtf8(attribute(image, "alt", &hasAlt));
        const bool shown = !presentational(image);
        QString why;
        // A white-space alt is reported even with an aria-label or label; those fallbacks count
        // only when alt is absent.
        if (hasAlt && shown && onlySpace.match(alt).hasMatch())
            why = QStringLiteral("its alt text is only white space");
        else if (!hasAlt && shown && axeSanitized(attributeText(image, "aria-label")).isEmpty() &&
                 !labels.labelled(image) && axeSanitized(attributeText(image, "title")).isEmpty())
            why = QStringLiteral("no alt text");
        if (why.isEmpty())
            continue;
        bool hasSrc = false;
        const QString src = QString::fromUtf8(attribute(image, "src", &hasSrc));
        // src goes along only when the attribute exists: an empty src= as an empty string, a
        // missing one as nullopt.
        addFinding(out, in, image, AuditCode::ImageAltMissing,
                   QStringLiteral("img: %1, so readers who cannot see it are not told what it shows").arg(why),
                   hasSrc ? std::optional(src) : std::nullopt);
    }
}

} // namespace larkspire::pages
