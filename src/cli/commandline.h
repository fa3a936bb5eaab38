#pragma once

// Generating from the command line, without a window or a display, for
// scripts and site builds:
//   larkspire --company NAME --description TEXT --keywords LIST [--output FILE]

#include <QDate>
#include <QStringList>

class QIODevice;

namespace larkspire {

// With no arguments the program opens its window; with any, it works on the command line.
bool wantsCommandLine(const QStringList &arguments);

// Exit status: 0 done, 1 the tags could not be written, 2 a field is
// missing or the arguments are not understood.
int runCommandLine(const QStringList &arguments, QDate today, QIODevice &out, QIODevice &err);

} // namespace larkspire
