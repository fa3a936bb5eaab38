#include "byteedits.h"

#include <algorithm>
#include <optional>

namespace larkspire::pages {

bool isSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

qsizetype lineStartOf(QByteArrayView text, qsizetype offset)
{
    while (offset > 0 && text[offset - 1] != '\n' && text[offset - 1] != '\r')
        --offset;
    return offset;
}

QByteArrayView indentAt(QByteArrayView text, qsizetype lineStart)
{
    qsizetype end = lineStart;
    while (end < text.size() && isSpaceOrTab(text[end]))
        ++end;
    return text.sliced(lineStart, end - lineStart);
}

bool onlySpaceBefore(QByteArrayView text, qsizetype offset)
{
    const qsizetype start = lineStartOf(text, offset);
    return std::all_of(text.begin() + start, text.begin() + offset, isSpaceOrTab);
}

// The length of the line end at offset: CR LF, LF or a CR alone; 0 when none.
qsizetype lineEndAt(QByteArrayView text, qsizetype offset)
{
    if (offset >= text.size())
        return 0;
    if (text[offset] == '\n')
        return 1;
    if (text[offset] != '\r')
        return 0;
    return offset + 1 < text.size() && text[offset + 1] == '\n' ? 2 : 1;
}

// The page's own line end: that of its first line (CR LF, LF or a CR alone);
// LF when it has none. Taken from the page as it stands once the removals
// are made, so that a second run finds the same line end, and the block
// written with it, current.
QByteArrayView lineEndOf(QByteArrayView text, const std::vector<Edit> &removals)
{
    qsizetype at = 0;
    auto firstIn = [&](qsizetype end) -> QByteArrayView {
        for (; at < end; ++at) {
            if (text[at] == '\n')
                return "\n";
            if (text[at] == '\r') {
                // A CR at the end of what is kept pairs with an LF kept after the removal.
                qsizetype next = at + 1;
                for (const Edit &e : removals) {
                    if (e.offset == next)
                        next += e.length;
                }
                return next < text.size() && text[next] == '\n' ? "\r\n" : "\r";
            }
        }
        return {};
    };
    for (const Edit &e : removals) {
        if (const QByteArrayView eol = firstIn(e.offset); !eol.isEmpty())
            return eol;
        at = e.offset + e.length;
    }
    const QByteArrayView eol = firstIn(text.size());
    return eol.isEmpty() ? "\n" : eol;
}

std::optional<QByteArray> applied(QByteArrayView text, std::vector<Edit> edits)
{
    std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) {
        return a.offset != b.offset ? a.offset < b.offset : a.length < b.length;
    });
    qsizetype at = 0;
    qsizetype size = text.size();
    for (const Edit &e : edits) {
        if (e.offset < at || e.length < 0 || e.offset + e.length > text.size())
            return std::nullopt;
        at = e.offset + e.length;
        size += e.replacement.size() - e.length;
    }
    QByteArray out;
    out.reserve(size);
    at = 0;
    for (const Edit &e : edits) {
        out.append(text.sliced(at, e.offset - at));
        out.append(e.replacement);
        at = e.offset + e.length;
    }
    out.append(text.sliced(at));
    return out;
}

// Removing a span: with its whole line when nothing else stands on it.
Edit removal(QByteArrayView text, Span span)
{
    const qsizetype lineStart = lineStartOf(text, span.start);
    qsizetype lineEnd = span.end;
    while (lineEnd < text.size() && isSpaceOrTab(text[lineEnd]))
        ++lineEnd;
    const bool alone = std::all_of(text.begin() + lineStart, text.begin() + span.start, isSpaceOrTab) &&
                       (lineEnd == text.size() || text[lineEnd] == '\n' || text[lineEnd] == '\r');
    if (!alone)
        return {span.start, span.end - span.start, {}};
    if (lineEnd < text.size())
        lineEnd += text.sliced(lineEnd).startsWith("\r\n") ? 2 : 1;
    return {lineStart, lineEnd - lineStart, {}};
}

// Where an offset of the page lands once the edits before it are made.
qsizetype movedBy(const std::vector<Edit> &edits, qsizetype offset)
{
    qsizetype moved = offset;
    for (const Edit &e : edits) {
        if (e.offset < offset)
            moved += e.replacement.size() - e.length;
    }
    return moved;
}

} // namespace larkspire::pages
