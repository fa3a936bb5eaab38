// The page edit on any bytes. The first byte chooses the options (remove
// conflicting META elements or not) and the values of the block; the rest
// is the page. Beyond "no crash", every edit keeps the page core's promises:
// only the block's bytes change when nothing is removed, a second run finds
// the page current, and a page left as it is comes back with no bytes.

#include "metatags.h"
#include "pageedit.h"
#include "promise.h"

#include <QByteArray>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const EditOptions options{(data[0] & 1) != 0};
    const TagBlock &block = blockFor(data[0] >> 1);
    const QByteArrayView page(data + 1, qsizetype(size - 1));

    const PageEdit first = editPage(page, block, options);
    switch (first.outcome) {
    case Outcome::Untouched:
        require(first.bytes.isEmpty(), "an untouched page comes back with no bytes");
        require(!first.findings.isEmpty(), "an untouched page says why");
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
    const QByteArrayView before = QByteArrayView(updated).first(first.blockStart);
    const QByteArrayView after = QByteArrayView(updated).sliced(first.blockStart + first.blockLength);
    if (first.findings.isEmpty()) {
        // Nothing removed: outside the block the page is as it was.
        if (first.replaced)
            require(before.size() + after.size() <= page.size() && page.startsWith(before) && page.endsWith(after),
                    "replacing a block changes nothing else");
        else
            require(before.size() + after.size() == page.size() && page.startsWith(before) && page.endsWith(after),
                    "the new page minus the inserted block is the page");
    }

    // A second run with the same options finds the page current, and the
    // block where the first run put it; so does a run that removes nothing.
    const PageEdit second = editPage(updated, block, options);
    require(second.outcome == Outcome::AlreadyCurrent, "a second run finds the page current");
    require(second.bytes.isEmpty(), "a current page comes back with no bytes");
    require(second.blockStart >= first.blockStart &&
                second.blockStart + second.blockLength <= first.blockStart + first.blockLength,
            "a second run finds the block where the first run wrote it");
    require(second.line == first.line, "a second run gives the block's line as the first did");
    if (options.replaceExisting)
        require(editPage(updated, block, {}).outcome == Outcome::AlreadyCurrent,
                "after the removals, a run that removes nothing finds the page current");
    return 0;
}
