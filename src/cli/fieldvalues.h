#pragma once

// The three values, each given on the command line or read from a file (or
// standard input), then held to the window's rules: none may be empty and
// none may be longer than its box takes. Every mode that works on the values
// reads them through here.

#include "pagevalues.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;
class QIODevice;

namespace larkspire {

// The site layer's record of the three values (line breaks as CR LF).
using site::FieldValues;

struct ValuesRead
{
    std::optional<FieldValues> values;
    int status = 0;  // when there are no values: the exit status
    QString message; // when there are no values: the line(s) for standard error
};

// Adds --company, --company-file, --description, ... to the parser.
void addFieldOptions(QCommandLineParser &parser);

// Every name the field options answer to, without dashes.
QStringList fieldOptionNames();

// Reads the three values the parser was given; a file named "-" is read from
// standardInput. As defaults (for pages a file of values does not give them
// to), a value may be left out: it is then empty. standardInputTaken: another
// option reads standard input already.
ValuesRead readFieldValues(const QCommandLineParser &parser, QIODevice &standardInput, bool asDefaults = false,
                           bool standardInputTaken = false);

// Unlike QIODevice::readAll(), tells a read that failed from the end of the input.
bool readAll(QIODevice &device, QByteArray &bytes);

// The one reader of a file named on the command line, or of standardInput
// for "-": its bytes, or the reason they could not be read. regularOnly:
// anything but a regular file is refused before it is opened ("not a
// regular file"), for a file read whole as a table.
struct InputRead
{
    std::optional<QByteArray> bytes;
    QString reason;
};
InputRead readInput(const QString &path, QIODevice &standardInput, bool regularOnly = false);

// The file text as a value: exactly one line end at its end (LF or CR LF) is
// dropped; any other line break stays. Nothing when it is not UTF-8.
std::optional<QString> valueFromFileText(const QByteArray &bytes);

} // namespace larkspire
