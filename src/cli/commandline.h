#pragma once

// Generating from the command line, without a window or a display, for
// scripts and site builds; one mode a run:
//   larkspire --company NAME --description TEXT --keywords LIST [--output FILE]
//   larkspire --company NAME --description TEXT --keywords LIST --check [--values FILE]
//   larkspire --company NAME --description TEXT --keywords LIST --insert [--values FILE] PAGE...
//   larkspire --audit [--format text|json|csv] PAGE...
//   larkspire --site [FOLDER] (the site window, which main() starts)
// Each value may come from a file instead (--company-file FILE, ... or - for
// standard input). --values gives each page its own values from a CSV table
// (as --audit --format csv writes it); the values given fill what it leaves
// empty. The site work itself is the site layer's (src/site/); the modes put
// its results into words (modes.h). The exit statuses are in exitstatus.h.

#include "exitstatus.h"

#include <QDate>
#include <QStringList>

class QIODevice;

namespace larkspire {

// The command line works only when one of the program's own options is
// given; anything else (-platform, -style, -reverse, ...) is the toolkit's,
// and the window starts with it as any Qt program does.
bool wantsCommandLine(const QStringList &arguments);
// main()'s arguments as the toolkit will read them, before it starts.
QStringList argumentsOf(int argc, char *argv[]);

// --site [FOLDER], with nothing else, asks for the site window on FOLDER
// (empty: the window asks for one). Anything given with --site is a usage
// error, which runCommandLine reports.
struct SiteWindowRequest
{
    bool wanted = false;
    QString folder;
};
SiteWindowRequest siteWindowRequest(const QStringList &arguments);

// arguments[0] is the program. Standard output: out; messages: err; a value
// file named "-": in. When out is a StandardStream it is closed at the end,
// and a failure then is a failed write too.
int runCommandLine(const QStringList &arguments, QDate today, QIODevice &in, QIODevice &out, QIODevice &err);

// The whole program in command-line mode, on the process's standard streams.
// Why the arguments cannot be read (one that is not UTF-8 text, named by
// its number and shown with what cannot be read replaced), or nothing.
QString argumentProblem(int argc, const char *const argv[]);

int commandLineMain(int argc, char *argv[]);

} // namespace larkspire
