#pragma once

// The command line's own options (apart from the three values), the checks
// of which go together, its help, and how every mode writes to standard
// output. Shared by the modes; private to the command line.

#include <QByteArray>
#include <QCommandLineOption>
#include <QList>
#include <QString>

class QCommandLineParser;
class QIODevice;

namespace larkspire::cli {

extern const QString kProgram;

extern const QCommandLineOption kHelp;
extern const QCommandLineOption kVersion;
extern const QCommandLineOption kOutput;
extern const QCommandLineOption kCheck;
extern const QCommandLineOption kInsert;
extern const QCommandLineOption kReplaceExisting;
extern const QCommandLineOption kDryRun;
extern const QCommandLineOption kFollowOutsideLinks;
extern const QCommandLineOption kValues;
extern const QCommandLineOption kAudit;
extern const QCommandLineOption kFormat;
extern const QCommandLineOption kSite;

QList<QCommandLineOption> otherOptions();

// Sets up the parser with every option, the description and the positional pages.
void setUpParser(QCommandLineParser &parser);

// The words for what is given with --site, or nothing: the site window
// takes one folder and no other option.
QString siteMismatch(const QCommandLineParser &parser);

// The words for options that do not go together, or nothing.
QString mismatch(const QCommandLineParser &parser);

QString helpText(const QCommandLineParser &parser);

void say(QIODevice &device, const QString &text);

// The bytes reach standard output whole, or err says why not. A failure may
// show only when the descriptor is closed, so that is checked too.
int writeStandardOutput(QIODevice &out, const QByteArray &bytes, QIODevice &err, int status);

} // namespace larkspire::cli
