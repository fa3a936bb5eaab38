// Reads pages with parse5, an HTML parser that follows today's standard,
// and prints, for each, what its head holds and where, as JSON:
//   node parse5_heads.mjs PARSE5_DIR PAGE...
// For each page: the names of the head's META elements and the text of its
// comments, in order, with their source lines, and the META elements with a
// name that stand outside the head.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [parse5Dir, ...pages] = process.argv.slice(2);
const { parse } = await import(pathToFileURL(join(parse5Dir, "dist", "index.js")).href);

function nameOf(element) {
    const a = element.attrs.find((attr) => attr.name === "name");
    return a ? a.value : null;
}

function walk(node, visit) {
    for (const child of node.childNodes ?? []) {
        visit(child);
        walk(child, visit);
    }
}

const results = pages.map((page) => {
    const text = readFileSync(page, "utf8").replace(/^\uFEFF/, "");
    const document = parse(text, { sourceCodeLocationInfo: true });
    const html = document.childNodes.find((n) => n.nodeName === "html");
    const head = html.childNodes.find((n) => n.nodeName === "head");
    const inHead = [];
    for (const child of head.childNodes) {
        const line = child.sourceCodeLocation ? child.sourceCodeLocation.startLine : 0;
        if (child.nodeName === "meta" && nameOf(child)) inHead.push({ meta: nameOf(child), line });
        else if (child.nodeName === "#comment") inHead.push({ comment: child.data, line });
    }
    const outside = [];
    walk(document, (node) => {
        if (node.nodeName === "meta" && node.parentNode !== head && nameOf(node))
            outside.push({ meta: nameOf(node), line: node.sourceCodeLocation ? node.sourceCodeLocation.startLine : 0 });
    });
    return { page, head: inHead, outside };
});
process.stdout.write(JSON.stringify(results));
