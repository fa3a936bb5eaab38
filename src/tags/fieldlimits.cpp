/*
 * Cuts text to a length limit at a grapheme boundary, so a cut never splits what a reader sees as
 * one character.
 */
#include "fieldlimits.h"

#include <QTextBoundaryFinder>

namespace larkspire {

qsizetype fittingLength(QStringView text, qsizetype room)
{
    if (room <= 0)
        return 0;
    if (text.size() <= room)
        return text.size();
    // The last grapheme boundary at or before room.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), text.size());
    finder.setPosition(room);
    if (finder.isAtBoundary())
        return room;
    // With room 5 and a surrogate pair at positions 4 and 5, the cut falls at 4. A result of -1
    // (no boundary) gives 0.
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? 0 : previous;
}

QString fitted(const QString &text, qsizetype room)
{
    return text.left(fittingLength(text, room));
}

} // namespace larkspire
