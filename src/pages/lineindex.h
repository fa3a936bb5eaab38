#pragma once

#include <QByteArrayView>

#include <algorithm>
#include <vector>

namespace larkspire::pages {

// The 1-based line of any byte offset of a page, found by a binary search
// over where its lines end: a page with many findings or links costs no
// more than one pass over its bytes, made the first time a line is asked.
class LineIndex
{
public:
    explicit LineIndex(QByteArrayView text)
        : m_text(text)
    {}

    int lineAt(qsizetype offset) const
    {
        if (!m_built) {
            for (qsizetype i = 0; i < m_text.size(); ++i) {
                if (m_text[i] == '\n')
                    m_breaks.push_back(i);
            }
            m_built = true;
        }
        // The breaks before offset (an offset past the end counts them all).
        return int(std::lower_bound(m_breaks.begin(), m_breaks.end(), offset) - m_breaks.begin()) + 1;
    }

private:
    QByteArrayView m_text;
    mutable std::vector<qsizetype> m_breaks;
    mutable bool m_built = false;
};

} // namespace larkspire::pages
