#pragma once

// A block of tags the program wrote into a page earlier, found again in the
// page's head.

#include "parsedpage.h"

#include <QByteArrayView>
#include <QStringList>

#include <vector>

namespace larkspire::pages {

// A block the program wrote earlier: its lines siblings in the head, exactly
// in the shape the program writes them (any values, any of the optional
// lines), one per line with the same line end and indentation between them.
struct FoundBlock
{
    Span span;
    QByteArrayView indent;
    std::vector<const GumboNode *> nodes; // every line's node
    const GumboNode *robots = nullptr;    // its Robots line
    QStringList names;                    // the optional lines it holds
};

// Every such block in the head, in the page's order.
std::vector<FoundBlock> findBlocks(const GumboNode *head, QByteArrayView text);
bool inBlocks(const GumboNode *node, const std::vector<FoundBlock> &blocks);

} // namespace larkspire::pages
