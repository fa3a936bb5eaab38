// A value file (--company-file and the others) of any bytes. UTF-8 is
// checked here on its own, byte by byte, by the rules of RFC 3629; a file
// that passes gives its text, less a byte-order mark at its start and one
// line end (LF or CR LF) at its end, and nothing else changes. Any other
// file is refused.

#include "fieldvalues.h"
#include "promise.h"

#include <QByteArray>

#include <cstdint>

namespace {

void require(bool holds, const char *promise)
{
    larkspire::fuzz::require("value file reader", holds, promise);
}

bool isContinuation(std::uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}

bool wellFormedUtf8(const std::uint8_t *data, std::size_t size)
{
    for (std::size_t i = 0; i < size;) {
        const std::uint8_t b = data[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint8_t low = 0x80; // the second byte's range: no overlong form, no surrogate, not past U+10FFFF
        std::uint8_t high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;
            if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            if (b == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (size - i < length || data[i + 1] < low || data[i + 1] > high)
            return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (!isContinuation(data[i + k]))
                return false;
        }
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QString> value = larkspire::valueFromFileText(bytes);
    if (!wellFormedUtf8(data, size)) {
        require(!value.has_value(), "a file that is not UTF-8 is refused");
        return 0;
    }
    require(value.has_value(), "a UTF-8 file is read");
    QByteArrayView expected(bytes);
    if (expected.startsWith("\xEF\xBB\xBF"))
        expected = expected.sliced(3);
    if (expected.endsWith("\r\n"))
        expected.chop(2);
    else if (expected.endsWith('\n'))
        expected.chop(1);
    require(value->toUtf8() == expected, "the value is the file's text less one line end at its end");
    return 0;
}
