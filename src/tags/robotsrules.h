#pragma once

// The words a Robots value may hold: the directives search engines document,
// and the pairs that contradict each other. The command line turns what is
// found here into a usage error (--robots) or a --check finding (a cell).

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace larkspire {

// The value's directives, trimmed, in order, empty ones left out. The
// commas of an unavailable_after date belong to the date.
QStringList robotsDirectives(QStringView robots);

struct RobotsIssue
{
    enum class Kind {
        Unknown,       // a directive search engines do not document
        BadValue,      // a known directive whose value is not one it takes
        Contradiction, // two directives that ask for opposite things
    };
    Kind kind = Kind::Unknown;
    QString directive; // as written
    QString other;     // the directive it contradicts
};

// Every issue in the value, in order; none for a value search engines read
// as meant.
QList<RobotsIssue> robotsIssues(QStringView robots);

// "unknown robots directive "x"", ... : the issue in words.
QString robotsIssueText(const RobotsIssue &issue);

} // namespace larkspire
