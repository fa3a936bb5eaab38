#pragma once

// The three values, each given on the command line or read from a file (or
// standard input), then held to the window's rules: none may be empty and
// none may be longer than its box takes. Every mode that works on the values
// reads them through here.

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;
class QIODevice;

namespace larkspire {

// In the program's own form: line breaks are CR LF, as the window holds them.
struct FieldValues
{
    QString company;
    QString description;
    QString keywords;
};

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

// The three fields as columns of a table of values: the option's name
// ("company"), its label in messages, its limit as its box counts (0: none).
struct FieldColumn
{
    QString name;
    QString label;
    int maxLength = 0;
    QString FieldValues::*member = nullptr;
};
QList<FieldColumn> fieldColumns();

// Unlike QIODevice::readAll(), tells a read that failed from the end of the input.
bool readAll(QIODevice &device, QByteArray &bytes);

// The file text as a value: exactly one line end at its end (LF or CR LF) is
// dropped; any other line break stays. Nothing when it is not UTF-8.
std::optional<QString> valueFromFileText(const QByteArray &bytes);

} // namespace larkspire
