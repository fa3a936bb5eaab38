// The page edit on any bytes. The first byte chooses the options (remove
// conflicting elements or not; a new title, a Robots value, a canonical
// link, social lines, a picture: every combination the command line allows)
// and the values of the block; the rest is the page. Beyond "no crash",
// every edit keeps the page core's promises: only the block's bytes and the
// title's text change when nothing is removed, the title reads as asked, a
// second run finds the page current, the changes worked out never overlap,
// and a page left as it is comes back with no bytes.

#include "metatags.h"
#include "pageaudit.h"
#include "pageedit.h"
#include "promise.h"

#include <QByteArray>
#include <QUrl>

#include <algorithm>
#include <vector>

#include <cstdint>

using namespace larkspire;
using namespace larkspire::pages;

namespace {

void require(bool holds, const char *promise)
{
    larkspire::fuzz::require("page edit", holds, promise);
}

const TagBlock &blockFor(std::uint8_t choice)
{
    // Plain values, values that need escaping, a value over two lines, and
    // letters beyond ASCII.
    static const TagBlock blocks[] = {
        TagBlock(TagInput{QStringLiteral("Acme"), QStringLiteral("Widgets"), QStringLiteral("a, b"), 2026}),
        TagBlock(
            TagInput{QStringLiteral("A & \"B\""), QStringLiteral("<b>x</b> &amp;"), QStringLiteral("k'1, -->"), 2026}),
        TagBlock(TagInput{QStringLiteral("Acme"), QStringLiteral("one\r\ntwo"), QStringLiteral("k"), 2026}),
        TagBlock(TagInput{QString::fromUtf8("Caf\u00e9 \u6771\u4eac"), QString::fromUtf8("\U0001F600"),
                          QStringLiteral("\u00fc"), 1999}),
    };
    return blocks[choice % std::size(blocks)];
}

bool within(qsizetype start, qsizetype length, qsizetype size)
{
    return start >= 0 && length >= 0 && start + length <= size;
}

// The options the first byte's high bits ask for (its low three bits choose
// removing and the block; the block's choice also chooses whose picture).
EditOptions optionsFor(std::uint8_t choice)
{
    EditOptions options;
    options.replaceExisting = (choice & 1) != 0;
    if (choice & 0x08)
        options.title = QStringLiteral("Q&A <now> \"here\"");
    if (choice & 0x10)
        options.robots = QStringLiteral("noindex, follow");
    if (choice & 0x20)
        options.pageAddress = QUrl(QStringLiteral("https://example.com/docs/a%20page.html"));
    options.social = (choice & 0x40) != 0;
    if ((choice & 0x80) && (choice & 0x02))
        options.image = QStringLiteral("https://example.com/pictures/a%20page.png"); // the page's own, from --values
    else if (choice & 0x80)
        options.defaultImage = QStringLiteral("https://example.com/logo.png"); // the site's, --image
    return options;
}

// The new page less the places the edit reports (the block, and the title's
// text where it lies outside the block) is the page less what stood there:
// each piece kept is found in the page, in order; with nothing replaced,
// the pieces make up the whole page.
bool onlyThosePlacesChanged(QByteArrayView page, const PageEdit &edit)
{
    std::vector<std::pair<qsizetype, qsizetype>> places{{edit.blockStart, edit.blockLength}};
    const bool titleInBlock =
        edit.titleStart >= edit.blockStart && edit.titleStart + edit.titleLength <= edit.blockStart + edit.blockLength;
    if (edit.titleStart >= 0 && !titleInBlock)
        places.emplace_back(edit.titleStart, edit.titleLength);
    std::sort(places.begin(), places.end());
    const QByteArrayView updated(edit.bytes);
    std::vector<QByteArrayView> kept;
    qsizetype at = 0;
    for (const auto &[start, length] : places) {
        if (start < at)
            return false;
        kept.push_back(updated.sliced(at, start - at));
        at = start + length;
    }
    kept.push_back(updated.sliced(at));
    qsizetype keptSize = 0;
    for (QByteArrayView piece : kept)
        keptSize += piece.size();
    const bool titleReplaced = edit.titleStart >= 0 && !titleInBlock;
    if (!edit.replaced && !titleReplaced && keptSize != page.size())
        return false;
    if (!page.startsWith(kept.front()) || !page.endsWith(kept.back()) || keptSize > page.size())
        return false;
    qsizetype from = kept.front().size();
    for (size_t i = 1; i + 1 < kept.size(); ++i) {
        const qsizetype found = page.indexOf(kept[i], from);
        if (found < 0)
            return false;
        from = found + kept[i].size();
    }
    return from <= page.size() - kept.back().size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const EditOptions options = optionsFor(data[0]);
    const TagBlock &block = blockFor((data[0] >> 1) & 3);
    const QByteArrayView page(data + 1, qsizetype(size - 1));

    const PageEdit first = editPage(page, block, options);
    switch (first.outcome) {
    case Outcome::Untouched:
        require(first.bytes.isEmpty(), "an untouched page comes back with no bytes");
        require(!first.findings.isEmpty() || first.notRead, "an untouched page says why");
        require(std::none_of(first.findings.cbegin(), first.findings.cend(),
                             [](const Finding &f) {
                                 return f.text.startsWith(
                                     QStringLiteral("the changes worked out for the page overlap"));
                             }),
                "the changes worked out never overlap");
        return 0;
    case Outcome::AlreadyCurrent:
        require(first.bytes.isEmpty(), "a current page comes back with no bytes");
        require(within(first.blockStart, first.blockLength, page.size()) && first.blockLength > 0,
                "the current block lies in the page");
        return 0;
    case Outcome::Updated:
        break;
    }

    const QByteArray &updated = first.bytes;
    require(updated != page, "an updated page differs from the page");
    require(within(first.blockStart, first.blockLength, updated.size()) && first.blockLength > 0,
            "the written block lies in the new page");
    if (first.titleStart >= 0)
        require(within(first.titleStart, first.titleLength, updated.size()), "the written title lies in the new page");
    if (first.findings.isEmpty())
        require(onlyThosePlacesChanged(page, first),
                "nothing removed: outside the block and the title's text, the page is as it was");
    if (options.title)
        require(auditPage(updated).title.value_or(QString()).simplified() == options.title->simplified(),
                "the title reads as asked");

    // A second run with the same options finds the page current, and the
    // block where the first run put it; so does a run that removes nothing.
    const PageEdit second = editPage(updated, block, options);
    require(second.outcome == Outcome::AlreadyCurrent, "a second run finds the page current");
    require(second.bytes.isEmpty(), "a current page comes back with no bytes");
    require(second.blockStart >= first.blockStart &&
                second.blockStart + second.blockLength <= first.blockStart + first.blockLength,
            "a second run finds the block where the first run wrote it");
    require(second.line == first.line, "a second run gives the block's line as the first did");
    if (options.replaceExisting) {
        EditOptions removingNothing = options;
        removingNothing.replaceExisting = false;
        require(editPage(updated, block, removingNothing).outcome == Outcome::AlreadyCurrent,
                "after the removals, a run that removes nothing finds the page current");
    }
    return 0;
}
