#include "pageedit.h"

#include "blockplace.h"
#include "editplan.h"
#include "metatags.h"
#include "nesting.h"
#include "pageelements.h"
#include "pageencoding.h"
#include "parsedpage.h"
#include "texts.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace larkspire::pages {

namespace {

PageEdit untouched(QList<Finding> findings)
{
    PageEdit result;
    result.findings = std::move(findings);
    return result;
}

// Why the page is left as it is before anything is worked out: it is not
// UTF-8, or a <template for> fills a marker elsewhere in the page with its
// content as the page loads, without a script, so the head a browser ends up
// with is not the one the page's markup spells out.
std::optional<Finding> refusal(const ParsedPage &parsed, const PageElements &elements)
{
    if (std::optional<Finding> finding = encodingFinding(parsed)) {
        finding->text += QStringLiteral(": left untouched");
        return finding;
    }
    if (elements.templateFor)
        return Finding{lineAt(parsed.text(), sourceSpan(elements.templateFor).start),
                       QStringLiteral("a <template for> fills the page in as it loads, so where its head "
                                      "ends is not known: left untouched")};
    return std::nullopt;
}

// The canonical link and the social lines this run writes after the META lines.
QList<TagLine> extraLines(const TagBlock &block, const Plan &lines, const TitlePlan &title, const EditOptions &options)
{
    QList<TagLine> extra;
    if (lines.canonicalLine)
        extra += canonicalLines(*lines.canonicalLine);
    if (lines.social) {
        SocialValues social{
            title.after,   block.input().description, lines.canonical.value_or(QString()), block.input().company,
            options.image, lines.keepOwnImage};
        if (!social.image && !lines.keepOwnImage)
            social.image = options.defaultImage;
        extra += socialLines(social);
    }
    return extra;
}

// The block's lines as this run writes them: the Robots value chosen, the
// extra lines after the META lines.
QList<TagLine> blockLines(const TagBlock &block, const QString &robots, const QList<TagLine> &extra)
{
    QList<TagLine> written = block.lines();
    written[kRobotsLine].value = robots;
    for (qsizetype i = 0; i < extra.size(); ++i)
        written.insert(qsizetype(std::size(kBlockMetaNames)) + i, extra[i]);
    return written;
}

// The optional lines the earlier block held that this run does not write.
QStringList droppedLines(const std::vector<FoundBlock> &blocks, const QList<TagLine> &extra)
{
    QStringList dropped;
    if (!blocks.empty()) {
        for (const QString &name : blocks.front().names) {
            if (std::none_of(extra.cbegin(), extra.cend(), [&](const TagLine &l) { return l.name == name; }))
                dropped << name;
        }
    }
    return dropped;
}

// The changes worked out for a page, before any is made.
struct Changes
{
    std::vector<Edit> edits; // the removals, then the title's, then the block's
    QList<Finding> removed;  // what the removals take away
    std::optional<Edit> titleEdit;
    QByteArray addedTitle; // a title element written with the block
    Placement place;
};

// An edit worked out but not yet checked, with what the check needs.
struct Proposal
{
    PageEdit edit;
    bool mustCheck = false;    // anything removed, the title changed, or the head's end not plain
    bool headLeftOpen = false; // see Placement
    int firstLine = 0;         // the first line of the page the edit touches
    qsizetype blockAt = 0;     // where the block's first line starts in the new page
};

// The page with the changes made, and where the block and the title now
// stand; untouched when the changes would overlap.
void made(QByteArrayView page, qsizetype bom, const ParsedPage &parsed, Changes &c, Proposal &proposal)
{
    const QByteArrayView text = parsed.text();
    PageEdit &result = proposal.edit;
    if (c.titleEdit)
        c.edits.push_back(*c.titleEdit);
    const qsizetype writtenAt = movedBy(c.edits, c.place.written.offset);
    c.edits.push_back(c.place.written);
    const std::optional<QByteArray> edited = applied(text, c.edits);
    if (!edited) {
        result = untouched({{0, QStringLiteral("the changes worked out for the page overlap: left untouched")}});
        return;
    }
    const QByteArray &editedText = *edited;
    const qsizetype blockAt = writtenAt + c.place.blockInEdit;
    result.outcome = Outcome::Updated;
    result.findings = c.removed;
    result.blockStart = bom + writtenAt;
    result.blockLength = c.place.written.replacement.size();
    result.line = lineAt(editedText, blockAt);
    if (c.titleEdit) {
        result.titleStart = bom + movedBy(c.edits, c.titleEdit->offset);
        result.titleLength = c.titleEdit->replacement.size();
    } else if (c.place.titleInEdit >= 0) {
        result.titleStart = bom + writtenAt + c.place.titleInEdit;
        result.titleLength = c.addedTitle.size();
        result.titleAdded = true;
    }
    result.bytes = bom > 0 ? page.first(bom).toByteArray() + editedText : editedText;
    proposal.mustCheck =
        !c.removed.isEmpty() || c.titleEdit || !c.addedTitle.isEmpty() || !(c.place.replaced || c.place.atOwnEndTag);
    proposal.headLeftOpen = c.place.headLeftOpen;
    proposal.blockAt = bom + blockAt;
    if (proposal.mustCheck) {
        // What was removed or changed first is where the page starts to read differently.
        int first = c.removed.isEmpty() ? 0 : c.removed.first().line;
        if (c.titleEdit && (first == 0 || lineAt(text, c.titleEdit->offset) < first))
            first = lineAt(text, c.titleEdit->offset);
        proposal.firstLine =
            first > 0 ? first : lineAt(text, c.place.replaced ? c.place.written.offset : headEnd(parsed.head()));
    }
}

Proposal propose(QByteArrayView page, const TagBlock &block, const EditOptions &options)
{
    const qsizetype bom = byteOrderMarkLength(page);
    if (nestsDeeperThan(page.sliced(bom), kNestingLimit)) {
        Proposal deep;
        deep.edit.notRead = NotRead::TooDeep;
        return deep;
    }
    const ParsedPage parsed(page.sliced(bom));
    const PageElements elements = collectElements(parsed);
    if (const std::optional<Finding> stop = refusal(parsed, elements))
        return {untouched({*stop})};
    const QByteArrayView text = parsed.text();

    const std::vector<FoundBlock> blocks = findBlocks(parsed.head(), text);
    const PageHolds holds = pageHolds(elements, blocks);
    const TitlePlan title = planTitle(parsed, holds, options);
    if (!title.stops.isEmpty())
        return {untouched(title.stops)};
    const Plan lines = plan(holds, options);
    const std::vector<Conflict> conflicts = findConflicts(elements, blocks, lines);
    Changes changes;
    for (const Conflict &c : conflicts)
        changes.removed.append({lineAt(text, c.span.start), c.text});
    if (!conflicts.empty() && !options.replaceExisting) {
        for (Finding &f : changes.removed)
            f.text.prepend(QStringLiteral("existing "));
        return {untouched(changes.removed)};
    }
    for (const Conflict &c : conflicts)
        changes.edits.push_back(removal(text, c.span));
    const QByteArrayView eol = lineEndOf(text, changes.edits);

    Proposal proposal;
    PageEdit &result = proposal.edit;
    const RobotsChoice robots = chooseRobots(text, conflicts, blocks, options);
    result.robots = robots.value;
    result.canonical = lines.canonical;
    const QList<TagLine> extra = extraLines(block, lines, title, options);
    const QList<TagLine> written = blockLines(block, robots.value, extra);
    result.droppedLines = droppedLines(blocks, extra);

    if (title.replace)
        changes.titleEdit =
            Edit{title.replace->start, title.replace->end - title.replace->start, titleMarkup(*options.title, eol)};
    if (title.add)
        changes.addedTitle = "<title>" + titleMarkup(*options.title, eol) + "</title>";
    changes.place = blocks.empty() ? atHeadEnd(parsed.head(), text, written, changes.addedTitle, eol)
                                   : overEarlierBlock(blocks.front(), written, changes.addedTitle, eol);
    const Edit &at = changes.place.written;
    result.replaced = changes.place.replaced;
    if (changes.place.replaced && conflicts.empty() && !changes.titleEdit && changes.addedTitle.isEmpty() &&
        text.sliced(at.offset, at.length) == at.replacement) {
        result.outcome = Outcome::AlreadyCurrent;
        result.blockStart = bom + at.offset;
        result.blockLength = at.length;
        result.line = lineAt(text, at.offset);
        return proposal;
    }
    result.indexingAllowedAt = robots.liftedAt;
    made(page, bom, parsed, changes, proposal);
    return proposal;
}

// Why the edited page is not a fixed point of the edit, if it is not: read
// again, the block must stand whole in the head where it was written, no
// conflicting element may be left, the title must say what was asked, the
// encoding must read the same, and a second run must find the page current.
std::optional<QString> whyNotFixed(const Proposal &proposal, const TagBlock &block, const EditOptions &options)
{
    const PageEdit &edit = proposal.edit;
    EditOptions removing = options;
    removing.replaceExisting = true;
    const PageEdit again = propose(edit.bytes, block, removing).edit;
    const bool inPlace = again.blockStart == proposal.blockAt;
    if (again.outcome == Outcome::AlreadyCurrent && inPlace)
        return std::nullopt;
    if (again.outcome != Outcome::Untouched && !(again.replaced && inPlace) && proposal.headLeftOpen)
        return QStringLiteral("the head ends inside something left open, where the tags cannot go: left untouched");
    QString reading;
    if (again.outcome == Outcome::Untouched) {
        reading = QStringLiteral("a second run would find: ") +
                  (again.findings.isEmpty() ? QString()
                                            : again.findings.first().text.section(QStringLiteral(": left"), 0, 0));
    } else if (again.replaced && inPlace && !again.findings.isEmpty()) {
        reading = again.findings.first().text + QStringLiteral(" would appear");
    } else if (again.replaced && inPlace) {
        reading = QStringLiteral("a second run would write the tags again");
    } else {
        reading = QStringLiteral("the tags would not stand whole in the head");
    }
    return QStringLiteral("malformed markup: the page would not read the same after the change (%1): left untouched")
        .arg(reading);
}

} // namespace

TagBlock::TagBlock(const TagInput &input)
    : m_input(input)
    , m_lines(metaTagLines(input))
{}

QByteArray TagBlock::joined(const QList<TagLine> &lines, QByteArrayView eol, QByteArrayView indent)
{
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            out.append(eol);
            out.append(indent);
        }
        // A line break inside a value (CR LF, as the boxes give it) as the page's own.
        QByteArray line = joinedTagLines({lines[i]}, QLatin1String(texts::kEol)).toUtf8();
        if (eol != "\r\n")
            line.replace("\r\n", eol.toByteArray());
        out.append(line);
    }
    return out;
}

PageEdit editPage(QByteArrayView page, const TagBlock &block, const EditOptions &options)
{
    Proposal proposal = propose(page, block, options);
    // The plain case (nothing removed, the block before the head's own
    // "</head>" or over an earlier block) reads the same after the edit;
    // anything else is read again before it is returned.
    if (proposal.edit.outcome != Outcome::Updated || !proposal.mustCheck)
        return std::move(proposal.edit);
    if (std::optional<QString> why = whyNotFixed(proposal, block, options))
        return untouched({{proposal.firstLine, *why}});
    return std::move(proposal.edit);
}

} // namespace larkspire::pages
