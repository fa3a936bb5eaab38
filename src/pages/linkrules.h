#pragma once

// The rules on a page's body that Lighthouse scores: generic link text
// (its link-text audit), links search engines cannot follow (its
// crawlable-anchors audit) and pictures without a text alternative (axe's
// image-alt rule, as Lighthouse runs it). Each reads the elements the walk
// gathered, as a browser running the page's scripts builds them.

#include "auditrules.h"

namespace larkspire::pages {

void linkTextGeneric(const AuditInput &in, const PageAudit &audit, RuleFindings &out);
void anchorNotCrawlable(const AuditInput &in, const PageAudit &audit, RuleFindings &out);
void imageAltMissing(const AuditInput &in, const PageAudit &audit, RuleFindings &out);

} // namespace larkspire::pages
