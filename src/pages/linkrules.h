#pragma once

// The rules on a page's body that Lighthouse scores: generic link text
// (its link-text audit), links search engines cannot follow (its
// crawlable-anchors audit) and pictures without a text alternative (axe's
// image-alt rule, as Lighthouse runs it). Each reads the elements the walk
// gathered, as a browser running the page's scripts builds them.

#include "auditrules.h"
#include "scriptspace.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

namespace larkspire::pages {

void linkTextGeneric(const AuditInput &in, const PageAudit &audit, RuleFindings &out);
void anchorNotCrawlable(const AuditInput &in, const PageAudit &audit, RuleFindings &out);
// imagerules: the picture rule, with axe's roles.
void imageAltMissing(const AuditInput &in, const PageAudit &audit, RuleFindings &out);

// What the link rules and the picture rule share: text and attributes read
// as Lighthouse's browser, which runs the page's scripts, reads them.
QString withoutScriptSpace(QStringView text);
bool hasAttribute(const GumboNode *node, const char *name);
QString attributeText(const GumboNode *node, const char *name);
bool insideNoscript(const GumboNode *node);
bool hiddenFrom(const GumboNode *node, bool screenReader);
// A finding on the element node, with the address it names (if any).
void addFinding(RuleFindings &out, const AuditInput &in, const GumboNode *node, AuditCode code, const QString &text,
                const std::optional<QString> &href);

} // namespace larkspire::pages
