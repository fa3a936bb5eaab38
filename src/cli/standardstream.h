#pragma once

// Standard input, output or error as the command line uses them: every
// failure is kept with the system's reason, so that a script never takes a
// write that failed for one that worked.

#include <QIODevice>

namespace larkspire {

class StandardStream : public QIODevice
{
public:
    // Opens descriptor 0 for reading, or 1 or 2 for writing, unbuffered.
    explicit StandardStream(int descriptor);

    bool isSequential() const override { return true; }

    // Closes the descriptor; false, with the reason in errorString(), when
    // the system reports a failure only now (a file system that writes late).
    bool closeDescriptor();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    int m_descriptor;
};

// A closed standard descriptor is held by /dev/null, read-only, before
// anything else is opened: no file the program opens then takes its number,
// and a write to it fails (Bad file descriptor) instead of landing elsewhere.
void holdClosedStandardDescriptors();

} // namespace larkspire
