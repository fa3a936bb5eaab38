#pragma once

// How deep a page's elements nest, from a quick look at its tags before the
// parser builds its tree. The parser checks the elements left open at every
// tag, so a page nested tens of thousands deep takes it minutes; a browser
// stops nesting at kNestingLimit, and the page core reads no such page.

#include <QByteArrayView>

namespace larkspire::pages {

// Whether more than limit elements stand open at some point of the page, as
// the HTML5 parser keeps them open: elements whose end tag may be left out
// (a p, an li, a table cell, ...) are closed where the parser closes them.
// Where it cannot tell, it counts fewer than the parser would.
bool nestsDeeperThan(QByteArrayView text, int limit);

} // namespace larkspire::pages
