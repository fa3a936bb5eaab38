/*
 * Wraps a raw standard descriptor as an unbuffered sequential QIODevice whose reads and writes go
 * straight to the system, retrying on EINTR and keeping strerror's words as the error string;
 * holdClosedStandardDescriptors fills closed standard numbers with /dev/null.
 */
#include "standardstream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace larkspire {

StandardStream::StandardStream(int descriptor)
    : m_descriptor(descriptor)
{
    // Unbuffered sends each write straight to writeData, so a failure shows on the write that
    // caused it.
    open((descriptor == STDIN_FILENO ? QIODevice::ReadOnly : QIODevice::WriteOnly) | QIODevice::Unbuffered);
}

bool StandardStream::closeDescriptor()
{
    close();
    // An interrupted close is counted as closed.
    if (::close(m_descriptor) != 0 && errno != EINTR) {
        setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

qint64 StandardStream::readData(char *data, qint64 maxSize)
{
    for (;;) {
        const ssize_t got = ::read(m_descriptor, data, static_cast<size_t>(maxSize));
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
            return -1;
        }
    }
}

// All of it or a failure: a write cut short is a failure too, with the reason
// of the write that stopped it.
qint64 StandardStream::writeData(const char *data, qint64 size)
{
    qint64 written = 0;
    while (written < size) {
        // A short write moves the offset on and writes the rest; only an error other than EINTR
        // stops the loop.
        const ssize_t put = ::write(m_descriptor, data + written, static_cast<size_t>(size - written));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
            return -1;
        }
        written += put;
    }
    return written;
}

void holdClosedStandardDescriptors()
{
    for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int held = ::open("/dev/null", O_RDONLY);
        // open takes the lowest free number, so when that is the closed descriptor itself it is
        // already held.
        if (held >= 0 && held != descriptor) {
            ::dup2(held, descriptor);
            ::close(held);
        }
    }
}

} // namespace larkspire
