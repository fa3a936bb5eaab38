#pragma once

// Changes to a page's bytes: spans replaced, lines found, offsets followed
// through the changes. The rest of the page stays byte for byte.

#include "parsedpage.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

namespace larkspire::pages {

struct Edit
{
    qsizetype offset;
    qsizetype length;
    QByteArray replacement;
};

bool isSpaceOrTab(char c);
qsizetype lineStartOf(QByteArrayView text, qsizetype offset);
// The spaces and tabs a line starts with.
QByteArrayView indentAt(QByteArrayView text, qsizetype lineStart);
bool onlySpaceBefore(QByteArrayView text, qsizetype offset);
// The length of the line end at offset: CR LF, LF or a CR alone; 0 when none.
qsizetype lineEndAt(QByteArrayView text, qsizetype offset);

// The page's own line end: that of its first line (CR LF, LF or a CR alone);
// LF when it has none. Taken from the page as it stands once the removals
// are made, so that a second run finds the same line end, and the block
// written with it, current.
QByteArrayView lineEndOf(QByteArrayView text, const std::vector<Edit> &removals);

// The text with the edits made, in the order of their offsets; nothing when
// two of them overlap or one lies outside the text, which would leave no
// sensible page.
std::optional<QByteArray> applied(QByteArrayView text, std::vector<Edit> edits);

// Removing a span: with its whole line when nothing else stands on it.
Edit removal(QByteArrayView text, Span span);

// Where an offset of the page lands once the edits before it are made.
qsizetype movedBy(const std::vector<Edit> &edits, qsizetype offset);

} // namespace larkspire::pages
