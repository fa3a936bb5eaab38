#include "fieldvalues.h"

#include "exitstatus.h"
#include "inputcheck.h"
#include "linebreaks.h"

#include <QCommandLineParser>
#include <QFile>
#include <QStringDecoder>

#include <array>

namespace larkspire {

namespace {

// How each field is given on the command line. The field's rules are found
// in kRequiredFields.
struct FieldOption
{
    Field field;
    const char *name;      // --company; --company-file for the file
    const char *valueName; // in --help
    const char *help;      // %1: the box's limit, where it has one
    const char *label;     // in messages
    QString FieldValues::*member;
};

inline constexpr std::array<FieldOption, 3> kFieldOptions{{
    {Field::Company, "company", "NAME", "The company's or person's full name, at most %1 characters.", "company name",
     &FieldValues::company},
    {Field::Description, "description", "TEXT", "A description of the web site, at most %1 characters.", "description",
     &FieldValues::description},
    {Field::Keywords, "keywords", "LIST", "Keywords for the web site, separated by commas.", "keywords",
     &FieldValues::keywords},
}};

QString fileOptionName(const FieldOption &option)
{
    return QLatin1String(option.name) + QLatin1String("-file");
}

ValuesRead failure(const QString &message)
{
    return {std::nullopt, kExitUsage, message + QLatin1Char('\n')};
}

} // namespace

bool readAll(QIODevice &device, QByteArray &bytes)
{
    constexpr qint64 kChunk = 1 << 20;
    for (;;) {
        const qsizetype had = bytes.size();
        bytes.resize(had + kChunk);
        const qint64 got = device.read(bytes.data() + had, kChunk);
        bytes.resize(had + qMax<qint64>(got, 0));
        if (got < 0)
            return false;
        if (got == 0)
            return true;
    }
}

QList<FieldColumn> fieldColumns()
{
    QList<FieldColumn> columns;
    for (const FieldOption &option : kFieldOptions)
        columns.append({QLatin1String(option.name), QLatin1String(option.label), requiredField(option.field).maxLength,
                        option.member});
    return columns;
}

void addFieldOptions(QCommandLineParser &parser)
{
    for (const FieldOption &option : kFieldOptions) {
        const int limit = requiredField(option.field).maxLength;
        const QString help = QString::fromUtf8(option.help);
        parser.addOption(QCommandLineOption(QLatin1String(option.name), limit > 0 ? help.arg(limit) : help,
                                            QLatin1String(option.valueName)));
        parser.addOption(
            QCommandLineOption(fileOptionName(option),
                               QStringLiteral("The %1 from FILE (UTF-8 text), or from standard input for -.")
                                   .arg(QLatin1String(option.label)),
                               QStringLiteral("FILE")));
    }
}

QStringList fieldOptionNames()
{
    QStringList names;
    for (const FieldOption &option : kFieldOptions)
        names << QLatin1String(option.name) << fileOptionName(option);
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
    int fromStandardInput = 0;
    for (const FieldOption &option : kFieldOptions) {
        if (parser.isSet(fileOptionName(option)) && parser.value(fileOptionName(option)) == QLatin1String("-"))
            ++fromStandardInput;
    }
    if (fromStandardInput > 0 && standardInputTaken)
        return failure(QStringLiteral("larkspire: standard input (-) can give only one: --values or one of the three "
                                      "values."));
    if (fromStandardInput > 1)
        return failure(QStringLiteral("larkspire: standard input (-) can give only one of the three values."));

    FieldValues values;
    for (const FieldOption &option : kFieldOptions) {
        const QString name = QLatin1String(option.name);
        const QString fileName = fileOptionName(option);
        QString value;
        if (parser.isSet(fileName)) {
            if (parser.isSet(name))
                return failure(QStringLiteral("larkspire: give --%1 or --%2, not both.").arg(name, fileName));
            const QString path = parser.value(fileName);
            const bool isStandardInput = path == QLatin1String("-");
            const QString source = isStandardInput ? QStringLiteral("standard input") : u'"' + path + u'"';
            QFile file(path);
            QIODevice &device = isStandardInput ? standardInput : file;
            if (!isStandardInput && !file.open(QIODevice::ReadOnly))
                return failure(QStringLiteral("larkspire: could not read the %1 from %2: %3")
                                   .arg(QLatin1String(option.label), source, file.errorString()));
            QByteArray bytes;
            if (!readAll(device, bytes))
                return failure(QStringLiteral("larkspire: could not read the %1 from %2: %3")
                                   .arg(QLatin1String(option.label), source, device.errorString()));
            const std::optional<QString> text = valueFromFileText(bytes);
            if (!text)
                return failure(QStringLiteral("larkspire: could not read the %1 from %2: not UTF-8 text")
                                   .arg(QLatin1String(option.label), source));
            value = *text;
        } else {
            value = parser.value(name);
        }
        value = toCrLf(value);

        // The same check, in the same order and words, as the window's.
        const RequiredField &field = requiredField(option.field);
        if (isMissing(value) && !asDefaults)
            return failure(QString::fromUtf8(field.prompt));
        if (field.maxLength > 0 && value.size() > field.maxLength)
            return failure(QStringLiteral("larkspire: the %1 is %2 characters long; the window takes at most %3.")
                               .arg(QLatin1String(option.label))
                               .arg(value.size())
                               .arg(field.maxLength));
        values.*option.member = value;
    }
    return {values, kExitDone, {}};
}

} // namespace larkspire
