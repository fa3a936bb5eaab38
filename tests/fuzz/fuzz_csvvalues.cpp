// The CSV reader on any bytes, and the writer and reader together. What the
// reader accepts, written again and read back, gives the same cells; and
// any cells, written by the writer, read back as they were.

#include "csvtable.h"
#include "promise.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <cstdint>

using namespace larkspire::pages;

namespace {

void require(bool holds, const char *promise)
{
    larkspire::fuzz::require("CSV reader", holds, promise);
}

QByteArray written(const QList<QStringList> &rows)
{
    QByteArray out;
    for (const QStringList &row : rows)
        out += csvRow(row);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));

    // The input as a file.
    const CsvRead read = readCsv(bytes);
    if (read.ok()) {
        const QByteArray again = written(read.rows);
        const CsvRead reread = readCsv(again);
        require(reread.ok(), "what the writer wrote, the reader reads");
        require(reread.rows == read.rows, "cells read, written and read again are the same");
    } else {
        require(read.fault.row >= 1 && read.fault.column >= 1, "a refusal names its row and column");
    }

    // The input as cells: byte 0 ends a cell, byte 1 a row.
    QList<QStringList> rows{QStringList{}};
    QByteArray cell;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0 || data[i] == 1) {
            rows.last().append(QString::fromUtf8(cell));
            cell.clear();
            if (data[i] == 1)
                rows.append(QStringList{});
        } else {
            cell.append(char(data[i]));
        }
    }
    rows.last().append(QString::fromUtf8(cell));
    const CsvRead back = readCsv(written(rows));
    const bool tooLong = std::any_of(rows.cbegin(), rows.cend(), [](const QStringList &row) {
        return std::any_of(row.cbegin(), row.cend(),
                           [](const QString &c) { return c.toUtf8().size() > kMaxCsvCellBytes; });
    });
    if (tooLong) {
        require(back.fault.error == CsvError::CellTooLong, "a cell over the limit is refused as such");
        return 0;
    }
    require(back.ok(), "the reader reads what the writer wrote");
    require(back.rows == rows, "cells written and read back are the same");
    return 0;
}
