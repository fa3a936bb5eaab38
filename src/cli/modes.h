#pragma once

// The command line's modes, one unit each, called by the dispatcher in
// commandline.cpp once the options are known to go together. Each returns
// the exit status (exitstatus.h).

#include "fieldvalues.h"

#include <QDate>

class QCommandLineParser;
class QIODevice;

namespace larkspire::cli {

// The tags, to standard output or --output FILE.
int runTags(const QCommandLineParser &parser, const FieldValues &values, QDate today, QIODevice &out, QIODevice &err);

// --check: the values given (or, with --values, each row's).
int runCheck(const QCommandLineParser &parser, const FieldValues &values, QIODevice &in, QIODevice &out,
             QIODevice &err);

// --insert: the tags into the pages (with --values, each page's own).
int runInsert(const QCommandLineParser &parser, const FieldValues &values, QDate today, QIODevice &in, QIODevice &out,
              QIODevice &err);

// --audit: what the pages' META tags and titles lack or repeat.
int runAudit(const QCommandLineParser &parser, QIODevice &out, QIODevice &err);

// --sitemap: sitemap.xml (and robots.txt's line) from the pages as they are.
// table: the values --insert read, for their lastmod cells (null: --values
// read here, if given); locked: the caller holds the site's write lock.
int runSitemap(const QCommandLineParser &parser, const site::ValuesTable *table, bool locked, QIODevice &in,
               QIODevice &out, QIODevice &err);

// --values FILE read and checked row by row, its note on unused columns
// said; nothing (with the message said) at the first refusal.
std::optional<site::ValuesTable> readValuesOption(const QCommandLineParser &parser,
                                                  const std::optional<FieldValues> &defaults, QIODevice &in,
                                                  QIODevice &err);

} // namespace larkspire::cli
