// robots-parser's answers (the parser Lighthouse uses) for a table of
// robots.txt cases, as JSON: one true or false for each case.
//   node robots_clients.mjs NODE_MODULES < CASES.json
// CASES.json: [{"robots": TEXT, "crawler": NAME, "url": ADDRESS}, ...], every
// address under https://example.com/, whose robots.txt the text is.
import { createRequire } from "node:module";
import { readFileSync } from "node:fs";
import { join, resolve } from "node:path";

const robotsParser = createRequire(join(resolve(process.argv[2]), "index.js"))("robots-parser");
const cases = JSON.parse(readFileSync(0, "utf8"));
const answers = cases.map((c) =>
    robotsParser("https://example.com/robots.txt", c.robots).isAllowed(c.url, c.crawler) !== false);
process.stdout.write(JSON.stringify(answers));
