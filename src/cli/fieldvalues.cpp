/*
 * Reads the three field values from their options or files and holds them to the window's rules.
 * addFieldOptions registers a value option and a "-file" option for each site column, pairing
 * columns with kFieldOptions by index. readFieldValues first refuses more than one reader of
 * standard input. Then, for each column, it takes either the file text (via readInput, readAll and
 * valueFromFileText) or the option's text. It converts line breaks to CR LF and checks for a
 * missing or too-long value. The first failure ends the read with kExitUsage and its message.
 */
#include "fieldvalues.h"

#include "exitstatus.h"
#include "filekind.h"
#include "inputcheck.h"
#include "linebreaks.h"

#include <QCommandLineParser>
#include <QFile>
#include <QStringDecoder>

#include <array>

namespace larkspire {

namespace {

// How each value is given on the command line, in the order of the site
// layer's columns (fieldColumns()), which hold its name, label and rules.
struct FieldOption
{
    const char *valueName; // in --help
    const char *help;      // %1: the box's limit, where it has one
};

// Read by index in addFieldOptions: entry i serves column i of site::fieldColumns(). It needs an
// entry for each column, in the same order.
inline constexpr std::array<FieldOption, 3> kFieldOptions{{
    {"NAME", "The company's or person's full name, at most %1 characters."},
    {"TEXT", "A description of the web site, at most %1 characters."},
    {"LIST", "Keywords for the web site, separated by commas."},
}};

QString fileOptionName(const site::FieldColumn &column)
{
    return column.name + QLatin1String("-file");
}

// Every refused read goes through here. The message gets its line break added, so callers pass a
// single line.
ValuesRead failure(const QString &message)
{
    return {std::nullopt, kExitUsage, message + QLatin1Char('\n')};
}

} // namespace

bool readAll(QIODevice &device, QByteArray &bytes)
{
    // Reads in 1 MiB steps. The buffer grows by one chunk, then shrinks back to what was actually
    // read, so bytes never keeps unread space.
    constexpr qint64 kChunk = 1 << 20;
    for (;;) {
        const qsizetype had = bytes.size();
        bytes.resize(had + kChunk);
        const qint64 got = device.read(bytes.data() + had, kChunk);
        // A failed read (-1) adds no bytes. Whatever was read before the failure stays in bytes.
        bytes.resize(had + qMax<qint64>(got, 0));
        if (got < 0)
            return false;
        // Zero bytes read is taken as the end of the input.
        if (got == 0)
            return true;
    }
}

InputRead readInput(const QString &path, QIODevice &standardInput, bool regularOnly)
{
    const bool isStandardInput = path == QLatin1String("-");
    // Standard input is never checked for its kind. A named file is refused as not regular,
    // without being opened, only when regularOnly asks for it.
    if (!isStandardInput && regularOnly && isNotRegularFile(fileKind(path)))
        return {std::nullopt, QStringLiteral("not a regular file")};
    QFile file(path);
    QIODevice &device = isStandardInput ? standardInput : file;
    QByteArray bytes;
    // Both a failed open and a failed read report the device's own error text. For "-", nothing is
    // opened.
    if ((!isStandardInput && !file.open(QIODevice::ReadOnly)) || !readAll(device, bytes))
        return {std::nullopt, device.errorString()};
    return {std::move(bytes), {}};
}

void addFieldOptions(QCommandLineParser &parser)
{
    const QList<site::FieldColumn> columns = site::fieldColumns();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const site::FieldColumn &column = columns[i];
        // A limit of 0 or less means the box takes any length. The help text is then used as
        // written, with nothing filled in.
        const int limit = requiredField(column.field).maxLength;
        const QString help = QString::fromUtf8(kFieldOptions[size_t(i)].help);
        parser.addOption(QCommandLineOption(column.name, limit > 0 ? help.arg(limit) : help,
                                            QLatin1String(kFieldOptions[size_t(i)].valueName)));
        parser.addOption(QCommandLineOption(
            fileOptionName(column),
            QStringLiteral("The %1 from FILE (UTF-8 text), or from standard input for -.").arg(column.label),
            QStringLiteral("FILE")));
    }
}

QStringList fieldOptionNames()
{
    QStringList names;
    for (const site::FieldColumn &column : site::fieldColumns())
        names << column.name << fileOptionName(column);
    return names;
}

std::optional<QString> valueFromFileText(const QByteArray &bytes)
{
    // Stateless: a character cut short at the end of the file is an error,
    // not the start of one that more bytes would finish.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    // A text file's last line ends like the others; that line end is not part of the value.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

ValuesRead readFieldValues(const QCommandLineParser &parser, QIODevice &standardInput, bool asDefaults,
                           bool standardInputTaken)
{
    const QList<site::FieldColumn> columns = site::fieldColumns();
    // Counted before anything is read, so a refusal over standard input comes before any file is
    // opened.
    int fromStandardInput = 0;
    for (const site::FieldColumn &column : columns) {
        if (parser.isSet(fileOptionName(column)) && parser.value(fileOptionName(column)) == QLatin1String("-"))
            ++fromStandardInput;
    }
    if (fromStandardInput > 0 && standardInputTaken)
        return failure(QStringLiteral("larkspire: standard input (-) can give only one: --values or one of the three "
                                      "values."));
    if (fromStandardInput > 1)
        return failure(QStringLiteral("larkspire: standard input (-) can give only one of the three values."));

    FieldValues values;
    for (const site::FieldColumn &column : columns) {
        const QString &name = column.name;
        const QString fileName = fileOptionName(column);
        QString value;
        if (parser.isSet(fileName)) {
            // Giving both forms for one field is refused, not resolved by preferring one.
            if (parser.isSet(name))
                return failure(QStringLiteral("larkspire: give --%1 or --%2, not both.").arg(name, fileName));
            const QString path = parser.value(fileName);
            const QString source = path == QLatin1String("-") ? QStringLiteral("standard input") : u'"' + path + u'"';
            const InputRead input = readInput(path, standardInput);
            if (!input.bytes)
                return failure(QStringLiteral("larkspire: could not read the %1 from %2: %3")
                                   .arg(column.label, source, input.reason));
            const std::optional<QString> text = valueFromFileText(*input.bytes);
            if (!text)
                return failure(QStringLiteral("larkspire: could not read the %1 from %2: not UTF-8 text")
                                   .arg(column.label, source));
            value = *text;
        } else {
            value = parser.value(name);
        }
        // Converted before the checks, so the length checked is the CR LF form's: "a\nb" is given
        // as 3 characters but counted as 4.
        value = toCrLf(value);

        // The same check, in the same order and words, as the window's.
        const RequiredField &field = requiredField(column.field);
        // As defaults, a missing value is let through empty, but its length is still checked.
        if (isMissing(value) && !asDefaults)
            return failure(QString::fromUtf8(field.prompt));
        if (isTooLong(field, value.size()))
            return failure(QStringLiteral("larkspire: the %1 is %2 characters long; the window takes at most %3.")
                               .arg(column.label)
                               .arg(value.size())
                               .arg(field.maxLength));
        // column.member points at a FieldValues member, so each column writes its own field.
        values.*column.member = value;
    }
    return {values, kExitDone, {}};
}

} // namespace larkspire
