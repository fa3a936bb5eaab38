// Reads served pages as a search engine's and a sharing site's clients do,
// and prints what they found as JSON, one entry per address:
//   node seo_clients.mjs NODE_MODULES lighthouse DEVTOOLS_PORT ADDRESS...
//   node seo_clients.mjs NODE_MODULES opengraph ADDRESS...
//   node seo_clients.mjs NODE_MODULES lighthouse-audits AUDIT,... DEVTOOLS_PORT ADDRESS...
// lighthouse: Lighthouse's SEO category, in the Chromium already listening
// on DEVTOOLS_PORT (the caller starts and stops it): each audit's score and
// title and the number of items it lists, and the seconds the page took.
// opengraph: open-graph-scraper's reading of each page's Open Graph and
// Twitter lines, with no fallback to the title, the description or pictures.
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const [modulesGiven, client, ...rest] = process.argv.slice(2);
const modules = resolve(modulesGiven);

// lighthouse-audits: only the audits named, of any category.
async function runLighthouse(port, addresses, only = { onlyCategories: ["seo"] }) {
    const { default: lighthouse } = await import(pathToFileURL(join(modules, "lighthouse", "core", "index.js")).href);
    const config = {
        extends: "lighthouse:default",
        settings: {
            ...only,
            disableFullPageScreenshot: true,
            maxWaitForLoad: 30000,
            // The pages are static and load nothing after their load event,
            // so the waits for a quiet network and processor only cost time
            // (seconds a page). The throttling stays simulated: it is
            // arithmetic, and the wait lengths of a real throttled run
            // would double the time.
            pauseAfterFcpMs: 0,
            pauseAfterLoadMs: 0,
            networkQuietThresholdMs: 0,
            cpuQuietThresholdMs: 0,
        },
    };
    const results = {};
    for (const address of addresses) {
        const began = performance.now();
        const run = await lighthouse(address, { port, output: "json", logLevel: "error" }, config);
        const audits = {};
        for (const [id, audit] of Object.entries(run.lhr.audits))
            audits[id] = { score: audit.score, title: audit.title, items: audit.details?.items?.length ?? 0 };
        results[address] = {
            audits,
            error: run.lhr.runtimeError ? run.lhr.runtimeError.message : null,
            seconds: (performance.now() - began) / 1000,
        };
    }
    return results;
}

async function runOpenGraph(addresses) {
    const ogs = createRequire(join(modules, "index.js"))("open-graph-scraper");
    const results = {};
    for (const address of addresses) {
        const { error, result } = await ogs({ url: address, onlyGetOpenGraphInfo: true, timeout: 20 });
        results[address] = error
            ? { error: result.error || "no result" }
            : {
                  "og:title": result.ogTitle ?? null,
                  "og:description": result.ogDescription ?? null,
                  "og:type": result.ogType ?? null,
                  "og:url": result.ogUrl ?? null,
                  "og:site_name": result.ogSiteName ?? null,
                  "og:image": (result.ogImage ?? []).map((image) => image.url),
                  "twitter:card": result.twitterCard ?? null,
              };
    }
    return results;
}

let results;
if (client === "lighthouse") results = await runLighthouse(Number(rest[0]), rest.slice(1));
else if (client === "lighthouse-audits")
    results = await runLighthouse(Number(rest[1]), rest.slice(2), { onlyAudits: rest[0].split(",") });
else if (client === "opengraph") results = await runOpenGraph(rest);
else {
    process.stderr.write("usage: seo_clients.mjs NODE_MODULES lighthouse DEVTOOLS_PORT ADDRESS... | opengraph ADDRESS...\n");
    process.exit(2);
}
process.stdout.write(JSON.stringify(results));
