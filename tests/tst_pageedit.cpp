// Putting the tags into one page, bytes in and bytes out: where the block
// lands, that nothing else in the page changes, and that a second run finds
// the page current.

#include "metatags.h"
#include "pageedit.h"

#include <QTest>

using namespace larkspire;
using namespace larkspire::pages;

namespace {

// Values for the block in every test but valuesWithLineBreaks; TagBlock(kInput) is what the page
// core writes, and kTags below is the text the expected pages are built from.
const TagInput kInput{QStringLiteral("Acme"), QStringLiteral("Widgets"), QStringLiteral("a, b"), 2026};
// Built from the same input as the block, so the expected pages spell out exactly what the page
// core writes. joinedTags treats the lines of this text as separated by CR LF.
const QString kTags = buildMetaTags(kInput);
// Different values from kInput, so a block rendered from them has the program's shape but is not
// current, and must be replaced where it stands.
const QString kOtherTags =
    buildMetaTags({QStringLiteral("Acme & Co"), QStringLiteral("Gadgets"), QStringLiteral("c"), 2026});

// Indents every line of the block but the first: the first line's indentation comes from the
// template, as in "  @TAGS@". The result then takes the page's line end. For example, "A\r\nB"
// with indent "  " and eol "\n" becomes "A\r\n  B", then "A\n  B".
QByteArray joinedTags(const QString &tags, QByteArrayView eol, QByteArrayView indent)
{
    // The indentation goes in while the separators are still CR LF, so each one is found by one
    // search whatever the page's line end will be.
    QByteArray out = tags.toUtf8().replace("\r\n", QByteArray("\r\n") + indent.toByteArray());
    // For a CR LF page the separators are already right, so the second pass is skipped.
    return eol == "\r\n" ? out : out.replace("\r\n", eol.toByteArray());
}

// The finding checkedBeforeWritten expects when removing META elements would change how the rest
// of the page reads. It is compared byte for byte, so the wording must match the page core's own.
QString malformed(const QString &reading)
{
    return QStringLiteral("malformed markup: the page would not read the same after the change (%1): left untouched")
        .arg(reading);
}

// The expected page: "@TAGS@" stands for the eight lines, joined by the
// page's line end and the given indentation.
QByteArray expand(QByteArray expected, QByteArrayView indent, const QString &tags = kTags)
{
    // CR LF is tested first because a CR LF page also contains '\n'. A template with neither gets
    // a lone CR, which the "CR line ends" row relies on.
    const QByteArrayView eol = expected.contains("\r\n") ? "\r\n" : expected.contains('\n') ? "\n" : "\r";
    // Each "@TAGS@" in the template becomes the whole block with that line end and indentation;
    // replaceExisting's "a second block" row has two of them.
    return expected.replace("@TAGS@", joinedTags(tags, eol, indent));
}

// Takes the bytes by value, so the caller's copy keeps the block. insert uses it to show that only
// the block's span was added.
QByteArray withoutSpan(QByteArray bytes, qsizetype start, qsizetype length)
{
    return bytes.remove(start, length);
}

} // namespace

// Each slot with a _data twin runs once per row that the twin adds with QTest::newRow. Most rows
// build their expected page with expand, and most check that a second run finds the page current.
class TestPageEdit : public QObject
{
    Q_OBJECT

private slots:
    void insert_data();
    void insert();
    void untouched_data();
    void untouched();
    void earlierBlock_data();
    void earlierBlock();
    void replaceExisting_data();
    void replaceExisting();
    void checkedBeforeWritten_data();
    void checkedBeforeWritten();
    void todaysStandard_data();
    void todaysStandard();
    void valuesWithLineBreaks();
    void utf8Validation_data();
    void utf8Validation();
};

// Each row gives a page, the page expected after one run, and the indentation the block's lines
// must carry.
void TestPageEdit::insert_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("indent");

    // The block takes its own line before </head>, indented like the title on the line before it
    // (two spaces), not like the unindented </head>.
    QTest::newRow("explicit head end, own line")
        << QByteArray("<!DOCTYPE html>\n<html>\n<head>\n  <title>x</title>\n</head>\n<body>b</body>\n</html>\n")
        << QByteArray(
               "<!DOCTYPE html>\n<html>\n<head>\n  <title>x</title>\n  @TAGS@\n</head>\n<body>b</body>\n</html>\n")
        << QByteArray("  ");
    QTest::newRow("explicit head end, indented, no children")
        << QByteArray("<html>\n  <head>\n  </head>\n</html>")
        << QByteArray("<html>\n  <head>\n  @TAGS@\n  </head>\n</html>") << QByteArray("  ");
    // In a page with no line end, the block still gets lines of its own: LF ones, as the expected
    // template spells out.
    QTest::newRow("explicit head end on one line")
        << QByteArray("<html><head><title>x</title></head><body>b</body></html>")
        << QByteArray("<html><head><title>x</title>\n@TAGS@\n</head><body>b</body></html>") << QByteArray();
    // The <body> start tag ends the head, so the block goes just before it.
    QTest::newRow("implied by body start tag")
        << QByteArray("<html><head><title>x</title><body>b")
        << QByteArray("<html><head><title>x</title>\n@TAGS@\n<body>b") << QByteArray();
    // A <div> ends the head: the block goes on the div's line, before it, and takes that line's
    // tab.
    QTest::newRow("implied by a div") << QByteArray("<head>\n\t<meta charset=\"utf-8\">\n\t<div>x</div>\n")
                                      << QByteArray("<head>\n\t<meta charset=\"utf-8\">\n\t@TAGS@\n\t<div>x</div>\n")
                                      << QByteArray("\t");
    // Text ends the head, and the line end before it stays ahead of the block.
    QTest::newRow("implied by text") << QByteArray("<title>x</title>\nHello\n")
                                     << QByteArray("<title>x</title>\n@TAGS@\nHello\n") << QByteArray();
    // The spaces before the text remain where they were; the block is set off by a line end on
    // each side.
    QTest::newRow("implied by text after spaces")
        << QByteArray("<title>x</title>  Hello") << QByteArray("<title>x</title>  \n@TAGS@\nHello") << QByteArray();
    // With nothing after the head, the block is appended between two line ends.
    QTest::newRow("implied at the end of the page")
        << QByteArray("<title>x</title>") << QByteArray("<title>x</title>\n@TAGS@\n") << QByteArray();
    // With no head, the block goes first; nothing before it needs a line end.
    QTest::newRow("no head, no html, no doctype")
        << QByteArray("<p>hi</p>\n") << QByteArray("@TAGS@\n<p>hi</p>\n") << QByteArray();
    QTest::newRow("doctype, no head") << QByteArray("<!doctype html>\n<body>\n<p>x")
                                      << QByteArray("<!doctype html>\n@TAGS@\n<body>\n<p>x") << QByteArray();
    // A leading comment stays before the block, as it lies ahead of the implied head.
    QTest::newRow("comment before everything")
        << QByteArray("<!-- site v2 -->\n<p>x</p>") << QByteArray("<!-- site v2 -->\n@TAGS@\n<p>x</p>") << QByteArray();
    // Empty input still gets the block and one line end.
    QTest::newRow("empty page") << QByteArray() << QByteArray("@TAGS@\n") << QByteArray();
    // This row and the next four hide "</head>" where it is not a tag: in a comment, script,
    // style, attribute value or template content. Only the real end tag counts.
    QTest::newRow("</head> in a comment")
        << QByteArray("<head>\n<!-- </head> -->\n<title>t</title>\n</head>\n")
        << QByteArray("<head>\n<!-- </head> -->\n<title>t</title>\n@TAGS@\n</head>\n") << QByteArray();
    QTest::newRow("</head> in a script")
        << QByteArray("<head>\n  <script>var s = \"</head>\";</script>\n</head>\n<p>x")
        << QByteArray("<head>\n  <script>var s = \"</head>\";</script>\n  @TAGS@\n</head>\n<p>x") << QByteArray("  ");
    QTest::newRow("</head> in a style") << QByteArray("<head><style>/* </head> */</style>\n</head>")
                                        << QByteArray("<head><style>/* </head> */</style>\n@TAGS@\n</head>")
                                        << QByteArray();
    QTest::newRow("</head> in an attribute value")
        << QByteArray("<head>\n <meta property=\"og:x\" content=\"</head>\">\n</head>\n")
        << QByteArray("<head>\n <meta property=\"og:x\" content=\"</head>\">\n @TAGS@\n</head>\n") << QByteArray(" ");
    QTest::newRow("</head> in a template")
        << QByteArray("<head>\n<template></head><p>x</p></template>\n</head>\n")
        << QByteArray("<head>\n<template></head><p>x</p></template>\n@TAGS@\n</head>\n") << QByteArray();
    // Outside foreign content a CDATA section is a comment that ends at the
    // first ">": the text after it ends the head, as in a browser.
    QTest::newRow("</head> in CDATA") << QByteArray("<head><![CDATA[ </head> ]]>\n</head>")
                                      << QByteArray("<head><![CDATA[ </head> \n@TAGS@\n]]>\n</head>") << QByteArray();
    // Tag names match whatever their case.
    QTest::newRow("uppercase tags")
        << QByteArray("<HTML>\n<HEAD>\n<TITLE>x</TITLE>\n</HEAD>\n<BODY></BODY>\n</HTML>\n")
        << QByteArray("<HTML>\n<HEAD>\n<TITLE>x</TITLE>\n@TAGS@\n</HEAD>\n<BODY></BODY>\n</HTML>\n") << QByteArray();
    // The byte-order mark stays first; the block takes CR LF and the tab of the title's line.
    QTest::newRow("byte-order mark, CR LF, tabs")
        << QByteArray("\xEF\xBB\xBF<html>\r\n<head>\r\n\t<title>x</title>\r\n</head>\r\n</html>\r\n")
        << QByteArray("\xEF\xBB\xBF<html>\r\n<head>\r\n\t<title>x</title>\r\n\t@TAGS@\r\n</head>\r\n</html>\r\n")
        << QByteArray("\t");
    // The div already ended the head, so the later </head> is ignored and the block goes before
    // the div.
    QTest::newRow("head end after a stray </head> in the body is the parser's")
        << QByteArray("<head><title>t</title><div>a</div></head>")
        << QByteArray("<head><title>t</title>\n@TAGS@\n<div>a</div></head>") << QByteArray();
    // A UTF-8 charset declaration passes the encoding check.
    QTest::newRow("UTF-8 declared") << QByteArray("<head><meta charset=\"UTF-8\"></head>")
                                    << QByteArray("<head><meta charset=\"UTF-8\">\n@TAGS@\n</head>") << QByteArray();
    // META elements with names the block does not set are no conflict and stay as they are.
    QTest::newRow("other META elements stay")
        << QByteArray(
               "<head>\n<meta name=\"viewport\" content=\"w\">\n<meta name=\"generator\" content=\"g\">\n</head>")
        << QByteArray("<head>\n<meta name=\"viewport\" content=\"w\">\n<meta name=\"generator\" "
                      "content=\"g\">\n@TAGS@\n</head>")
        << QByteArray();
}

// Checks the bytes written, that nothing but the block was added, and that a second run writes
// nothing.
void TestPageEdit::insert()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, indent);
    const TagBlock block(kInput);

    const PageEdit first = editPage(page, block);
    QCOMPARE(first.outcome, Outcome::Updated);
    QCOMPARE(first.bytes, expand(expected, indent));
    // The page without the inserted bytes is the page as it was.
    QCOMPARE(withoutSpan(first.bytes, first.blockStart, first.blockLength), page);
    // The start of the block's text must follow blockStart, in either line end; 20 bytes are
    // enough to find it.
    QVERIFY(first.bytes.mid(first.blockStart).contains(joinedTags(kTags, "\n", indent).left(20)) ||
            first.bytes.mid(first.blockStart).contains(joinedTags(kTags, "\r\n", indent).left(20)));

    // The page just written must read as current. Then no bytes come back, and the block is
    // reported on the same line as before.
    const PageEdit second = editPage(first.bytes, block);
    QCOMPARE(second.outcome, Outcome::AlreadyCurrent);
    QVERIFY(second.bytes.isEmpty());
    QCOMPARE(second.line, first.line);
}

// Pages the page core must leave alone. Each comes with whether replaceExisting is set and the
// exact findings, in page order.
void TestPageEdit::untouched_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("replaceExisting");
    QTest::addColumn<QStringList>("findings"); // "line: text"

    const QByteArray head("<html>\n<head>\n<title>t</title>\n");
    for (const char *name : {"Author", "description", "KEYWORDS", "RoBoTs", "copyright"}) {
        QTest::addRow("existing %s", name)
            << head + "<meta name=\"" + name + "\" content=\"old\">\n</head>" << false
            << QStringList{QStringLiteral("4: existing <meta name=\"%1\">").arg(QString::fromLatin1(name).toLower())};
    }
    // META elements in the body conflict too, unquoted values included: one finding each, in page
    // order.
    QTest::newRow("existing, in the body")
        << QByteArray("<head></head>\n<body>\n<meta name=keywords content=x>\n<meta name=author content=y>") << false
        << QStringList{"3: existing <meta name=\"keywords\">", "4: existing <meta name=\"author\">"};
    // An encoding other than UTF-8 keeps the page untouched; the next two rows show it does so
    // even with replaceExisting set.
    QTest::newRow("meta charset latin-1")
        << QByteArray("<head>\n<meta charset=\"iso-8859-1\">\n</head>") << false
        << QStringList{"2: declares the encoding \"iso-8859-1\", not UTF-8: left untouched"};
    QTest::newRow("http-equiv windows-1252")
        << QByteArray("<head><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\"></head>")
        << true << QStringList{"1: declares the encoding \"windows-1252\", not UTF-8: left untouched"};
    QTest::newRow("XML declaration")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<html><head></head></html>") << false
        << QStringList{"1: declares the encoding \"ISO-8859-15\", not UTF-8: left untouched"};
    QTest::newRow("invalid UTF-8") << QByteArray("<head><title>caf\xE9</title></head>") << true
                                   << QStringList{"0: not valid UTF-8: left untouched"};
    // The length is given because the literal holds NUL bytes; the const char* constructor would
    // stop at the first one.
    QTest::newRow("UTF-16 byte-order mark")
        << QByteArray("\xFF\xFE<\0h\0", 6) << false << QStringList{"0: not valid UTF-8: left untouched"};
    QTest::newRow("head ends inside an unclosed comment")
        << QByteArray("<title>x</title>\n<!-- to do") << false
        << QStringList{"2: the head ends inside something left open, where the tags cannot go: left untouched"};
    QTest::newRow("head ends inside an open noscript")
        << QByteArray("<head>\n<noscript><link rel=\"stylesheet\" href=\"n.css\">\n<div>x</div>") << false
        << QStringList{"3: the head ends inside something left open, where the tags cannot go: left untouched"};
    // A title that never closes runs to the end of the page, so the head ends inside it.
    QTest::newRow("head ends inside an unclosed title")
        << QByteArray("<head><title>x") << false
        << QStringList{"1: the head ends inside something left open, where the tags cannot go: left untouched"};
}

// Whenever the outcome is Untouched, no bytes must come back.
void TestPageEdit::untouched()
{
    QFETCH(QByteArray, page);
    QFETCH(bool, replaceExisting);
    QFETCH(QStringList, findings);

    const PageEdit edit = editPage(page, TagBlock(kInput), {.replaceExisting = replaceExisting});
    QCOMPARE(edit.outcome, Outcome::Untouched);
    QVERIFY(edit.bytes.isEmpty());
    QStringList got;
    for (const Finding &f : edit.findings)
        got << QStringLiteral("%1: %2").arg(f.line).arg(f.text);
    QCOMPARE(got, findings);
}

// Pages holding a block already, in the shape the program writes, with other values.
void TestPageEdit::earlierBlock_data()
{
    QTest::addColumn<QByteArray>("page"); // "@OLD@" stands for a block with other values
    QTest::addColumn<QByteArray>("indent");

    QTest::newRow("own lines") << QByteArray("<head>\n  <title>t</title>\n  @OLD@\n</head>\n<p>x") << QByteArray("  ");
    QTest::newRow("first in the head, CR LF")
        << QByteArray("<head>\r\n\t@OLD@\r\n\t<title>t</title>\r\n</head>") << QByteArray("\t");
    // With no head element, the block sits first in the page.
    QTest::newRow("implied head") << QByteArray("@OLD@\n<p>x") << QByteArray();
}

// A block with other values is replaced in place; one with the same values is current; and one
// that differs from the program's shape in any way is the page's own markup.
void TestPageEdit::earlierBlock()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, indent);
    // The page's line end decides how both blocks are joined, so that before and after differ only
    // in values.
    const QByteArrayView eol = page.contains("\r\n") ? "\r\n" : "\n";
    const QByteArray old = joinedTags(kOtherTags, eol, indent);
    const QByteArray current = joinedTags(kTags, eol, indent);
    const QByteArray before = QByteArray(page).replace("@OLD@", old);
    const QByteArray after = QByteArray(page).replace("@OLD@", current);
    const TagBlock block(kInput);

    // Other values: replaced where it stands.
    const PageEdit edit = editPage(before, block);
    QCOMPARE(edit.outcome, Outcome::Updated);
    QVERIFY(edit.replaced);
    QCOMPARE(edit.bytes, after);
    QCOMPARE(edit.bytes.mid(edit.blockStart, edit.blockLength), current);

    // The same values: current, not written.
    const PageEdit again = editPage(after, block);
    QCOMPARE(again.outcome, Outcome::AlreadyCurrent);
    QCOMPARE(after.mid(again.blockStart, again.blockLength), current);

    // Almost the shape the program writes is not its block: the META
    // elements in it are the page's own.
    QByteArray changed = QByteArray(after).replace("<!-- META Tags", "<!--  META Tags");
    QCOMPARE(editPage(changed, block).outcome, Outcome::Untouched);
    // The same holds for a space added inside one element, and for a foreign element set in the
    // middle of the block.
    changed = QByteArray(after).replace("content=\"Widgets\">", "content=\"Widgets\" >");
    QCOMPARE(editPage(changed, block).outcome, Outcome::Untouched);
    changed =
        QByteArray(after).replace("<meta name=\"Robots\"", QByteArray("<title>x</title>") + "<meta name=\"Robots\"");
    QCOMPARE(editPage(changed, block).outcome, Outcome::Untouched);
}

// Each row gives a page with conflicting META elements, the page expected once replaceExisting
// removes them, and the page's lines reported as removed.
void TestPageEdit::replaceExisting_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QStringList>("removed");

    QTest::newRow("own lines go") << QByteArray(
                                         "<head>\n<meta name=\"Description\" content=\"old\">\n<title>t</title>\n<meta "
                                         "name=keywords content=k> \n</head>")
                                  << QByteArray("<head>\n<title>t</title>\n@TAGS@\n</head>") << QStringList{"2", "4"};
    // Only the element goes, and the rest of its line stays; the block still takes lines of its
    // own.
    QTest::newRow("shared line keeps the rest")
        << QByteArray("<head><title>t</title><meta name=\"keywords\" content=\"x\"></head>\n")
        << QByteArray("<head><title>t</title>\n@TAGS@\n</head>\n") << QStringList{"1"};
    QTest::newRow("a second block") << QByteArray("<head>\n@TAGS@\n<title>t</title>\n@TAGS@\n</head>")
                                    << QByteArray("<head>\n@TAGS@\n<title>t</title>\n</head>") << QStringList{"11"};
    // Line ends of old Macs (a CR alone), and the removed line the only one
    // ending in CR LF: the block takes the line end the page keeps.
    QTest::newRow("CR line ends") << QByteArray("<title>t</title>\r<meta name=\"author\" content=\"x\">")
                                  << QByteArray("<title>t</title>\r\r@TAGS@\r") << QStringList{"1"};
    QTest::newRow("the only CR LF goes with the removed line")
        << QByteArray("<meta name=\"author\" content=\"x\">\r\n<title>t</title>\n")
        << QByteArray("<title>t</title>\n@TAGS@\n") << QStringList{"1"};
}

// The same page must be refused without replaceExisting, rewritten with it, and then be current.
void TestPageEdit::replaceExisting()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, removed);
    const TagBlock block(kInput);
    // The page template may hold blocks too, so it is expanded, unindented, before use.
    page = expand(page, "");

    QCOMPARE(editPage(page, block).outcome, Outcome::Untouched);
    const PageEdit edit = editPage(page, block, {.replaceExisting = true});
    QCOMPARE(edit.outcome, Outcome::Updated);
    QCOMPARE(edit.bytes, expand(expected, ""));
    QStringList lines;
    for (const Finding &f : edit.findings)
        lines << QString::number(f.line);
    QCOMPARE(lines, removed);
    // After the rewrite nothing conflicts and the block is recognised as the program's.
    QCOMPARE(editPage(edit.bytes, block).outcome, Outcome::AlreadyCurrent);
}

// Pages where removing the conflicting META elements changes how the rest
// of the page reads: written as they were, a second run would find new
// conflicts or another encoding. Each is read again and left untouched.
void TestPageEdit::checkedBeforeWritten_data()
{
    // Each row gives a page and the one finding that must stop it from being written.
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("finding"); // "line: text"

    // A META element inside SVG ends the SVG; once it is gone, the style
    // after it is SVG's, not a style sheet, and the tag in its text is a
    // META element.
    QTest::newRow("tag in a style's text after a META in SVG")
        << QByteArray("<svg><meta name=\"author\" content=\"x\"><style><meta name=\"keywords\" content=\"y\">"
                      "</style></svg>")
        << "1: " + malformed(QStringLiteral("<meta name=\"keywords\"> would appear"));
    QTest::newRow("tag in an SVG title, in the body")
        << QByteArray("<head>\n<title>t</title>\n</head>\n<body>\n<svg><meta name=\"keywords\" content=\"x\">"
                      "<title><meta name=\"author\" content=\"y\"></title></svg>\n</body>")
        << "5: " + malformed(QStringLiteral("<meta name=\"author\"> would appear"));
    QTest::newRow("charset in a textarea after a META in MathML")
        << QByteArray("<math>\n<meta name=\"robots\" content=\"none\"><textarea><meta charset=\"iso-8859-1\">"
                      "</textarea></math>")
        << "2: " +
               malformed(QStringLiteral("a second run would find: declares the encoding \"iso-8859-1\", not UTF-8"));
    // Once the META before it is gone, the XML declaration is at the very start of the page, where
    // it declares the encoding.
    QTest::newRow("XML declaration uncovered at the start")
        << QByteArray("<meta name=\"author\" content=\"x\"><?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
                      "<title>t</title>")
        << "1: " +
               malformed(QStringLiteral("a second run would find: declares the encoding \"iso-8859-1\", not UTF-8"));
    // QByteArrayLiteral keeps the NUL bytes in the literal, where QByteArray(const char*) would
    // stop at the first one.
    QTest::newRow("stray NUL bytes around a META in SVG")
        << QByteArrayLiteral("<svg>\0<meta name=\"copyright\" content=\"x\">\0<title><meta name=\"robots\">\0</title>")
        << "1: " + malformed(QStringLiteral("<meta name=\"robots\"> would appear"));
}

// replaceExisting is set, so the page core builds the rewritten page and reads it again before
// writing anything.
void TestPageEdit::checkedBeforeWritten()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, finding);
    const TagBlock block(kInput);

    const PageEdit edit = editPage(page, block, {.replaceExisting = true});
    QCOMPARE(edit.outcome, Outcome::Untouched);
    QVERIFY(edit.bytes.isEmpty());
    QCOMPARE(edit.findings.size(), 1);
    QCOMPARE(QStringLiteral("%1: %2").arg(edit.findings.first().line).arg(edit.findings.first().text), finding);
}

// The changes to the HTML standard's parsing rules since the parser's
// release that bear on the head (docs/parsing-rules.md): one row each, the
// block where today's browsers put it in the head, or the page untouched.
void TestPageEdit::todaysStandard_data()
{
    // Each row gives either an expected page or, with that column empty, the finding that leaves
    // the page untouched.
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("expected"); // empty: left untouched
    QTest::addColumn<QByteArray>("indent");
    QTest::addColumn<QString>("finding"); // "line: text", when untouched

    // <menuitem> parses like an unknown element (2017): it ends the head,
    // where the parser still keeps it in the head.
    QTest::newRow("menuitem starts the page")
        << QByteArray("<menuitem>\nhello\n") << QByteArray("@TAGS@\n<menuitem>\nhello\n") << QByteArray() << QString();
    // The block goes before the menuitem on its line and takes its two spaces.
    QTest::newRow("menuitem before </head>")
        << QByteArray("<head>\n  <title>t</title>\n  <menuitem label=\"x\">\n</head>\n")
        << QByteArray("<head>\n  <title>t</title>\n  @TAGS@\n  <menuitem label=\"x\">\n</head>\n") << QByteArray("  ")
        << QString();
    QTest::newRow("menuitem closes a noscript")
        << QByteArray("<head>\n<noscript><link rel=\"stylesheet\" href=\"n.css\"><menuitem></noscript>\n</head>")
        << QByteArray() << QByteArray()
        << "2: the head ends inside something left open, where the tags cannot go: left untouched";
    // <search> (2023) and <selectedcontent> in a customizable <select>
    // (2025) are new elements of the body: they end the head, as any
    // element the parser does not know.
    QTest::newRow("search") << QByteArray("<title>t</title>\n<search><input name=\"q\"></search>\n")
                            << QByteArray("<title>t</title>\n@TAGS@\n<search><input name=\"q\"></search>\n")
                            << QByteArray() << QString();
    // The select is the first thing after the title that is not head content, so the block goes
    // before it.
    QTest::newRow("customizable select")
        << QByteArray(
               "<title>t</title><select><button><selectedcontent></selectedcontent></button><option>a<hr></select>")
        << QByteArray("<title>t</title>\n@TAGS@\n<select><button><selectedcontent></selectedcontent></"
                      "button><option>a<hr></select>")
        << QByteArray() << QString();
    // A declarative shadow root (2023) cannot be attached to the head: the
    // template's content stays out of the page's head, as before.
    QTest::newRow("template with shadowrootmode in the head")
        << QByteArray(
               "<head>\n<template shadowrootmode=\"open\"><meta name=\"author\" content=\"x\"></template>\n</head>")
        << QByteArray("<head>\n<template shadowrootmode=\"open\"><meta name=\"author\" content=\"x\"></template>\n"
                      "@TAGS@\n</head>")
        << QByteArray() << QString();
    // Processing instructions (2026) take exactly the characters a bogus
    // comment took, up to the first ">", and stay in the head (in a
    // noscript too) as comments did.
    QTest::newRow("processing instructions in the head")
        << QByteArray("<head>\n<?marker name=\"m\">\n<noscript><?pi x></noscript>\n<title>t</title>\n</head>")
        << QByteArray("<head>\n<?marker name=\"m\">\n<noscript><?pi x></noscript>\n<title>t</title>\n@TAGS@\n</head>")
        << QByteArray() << QString();
    // "$a >" closes the instruction, so the text "1) ?>" ends the head and the block goes before
    // it.
    QTest::newRow("processing instruction ends at the first >")
        << QByteArray("<head>\n<?php if ($a > 1) ?>\n</head>")
        << QByteArray("<head>\n<?php if ($a > \n@TAGS@\n1) ?>\n</head>") << QByteArray() << QString();
    // <template for> (2026) fills markers in with its content as the page
    // loads: what the head holds is not what the markup spells out.
    QTest::newRow("template for")
        << QByteArray("<head>\n<?start name=\"t\">\n<title>Loading</title>\n<?end>\n</head>\n<body>\n"
                      "<template for=\"t\"><title>Home</title></template>\n</body>")
        << QByteArray() << QByteArray()
        << "7: a <template for> fills the page in as it loads, so where its head ends is not known: left untouched";
}

// Empty expected bytes mark a row where the page must be refused with exactly its one finding.
void TestPageEdit::todaysStandard()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, indent);
    QFETCH(QString, finding);
    const TagBlock block(kInput);

    const PageEdit edit = editPage(page, block);
    if (expected.isEmpty()) {
        QCOMPARE(edit.outcome, Outcome::Untouched);
        QCOMPARE(edit.findings.size(), 1);
        QCOMPARE(QStringLiteral("%1: %2").arg(edit.findings.first().line).arg(edit.findings.first().text), finding);
        return;
    }
    QCOMPARE(edit.outcome, Outcome::Updated);
    QCOMPARE(edit.bytes, expand(expected, indent));
    QCOMPARE(editPage(edit.bytes, block).outcome, Outcome::AlreadyCurrent);
}

// Uses its own input, whose description holds CR LF.
void TestPageEdit::valuesWithLineBreaks()
{
    // A description typed over two lines stays one attribute value; its line
    // break takes the page's line end and no indentation.
    const TagInput input{QStringLiteral("A"), QStringLiteral("one\r\ntwo"), QStringLiteral("k"), 2026};
    const QString tags = buildMetaTags(input);
    const TagBlock block(input);
    const QByteArray page("<head>\n  <title>t</title>\n</head>");
    const PageEdit edit = editPage(page, block);
    QCOMPARE(edit.outcome, Outcome::Updated);
    // The value keeps its break as the page's LF with no indentation, while the next META line
    // still gets the page's two spaces.
    QVERIFY(edit.bytes.contains("content=\"one\ntwo\">\n  <meta name=\"Keywords\""));
    // The page has LF line ends, so the typed CR must not survive anywhere in the result.
    QVERIFY(!edit.bytes.contains('\r'));
    QCOMPARE(editPage(edit.bytes, block).outcome, Outcome::AlreadyCurrent);
}

// Byte sequences set inside a title; valid says whether the page may be edited.
void TestPageEdit::utf8Validation_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ASCII, long") << QByteArray(100, 'a') << true;
    QTest::newRow("two, three and four bytes") << QByteArray("\xC3\xA9 \xE6\x9D\xB1 \xF0\x9F\x98\x80") << true;
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xE9!") << false;
    // An overlong two-byte form of '/' must be refused even though it decodes.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    // The first four-byte sequence above the last code point must be refused.
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    // A three-byte sequence with only two of its bytes, which the following "</title>" must not
    // complete.
    QTest::newRow("cut short at the end") << QByteArray("abcdefgh\xE6\x9D") << false;
    QTest::newRow("continuation byte alone") << QByteArray("abcdefghij\x80") << false;
}

// A page that is not well-formed UTF-8 (overlong forms, surrogates and
// bytes cut short included) is left as it is.
void TestPageEdit::utf8Validation()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    // Inside a title in an explicit head, valid bytes lead to an ordinary insertion before
    // </head>.
    const PageEdit edit = editPage("<head><title>" + bytes + "</title></head>", TagBlock(kInput));
    QCOMPARE(edit.outcome, valid ? Outcome::Updated : Outcome::Untouched);
    // The UTF-8 finding comes first exactly when the bytes are invalid, and is absent otherwise.
    QCOMPARE(!edit.findings.isEmpty() && edit.findings.first().text == "not valid UTF-8: left untouched", !valid);
}

// The tests need no GUI application object; the moc include after this line supplies the code
// Q_OBJECT needs for a class declared in this .cpp.
QTEST_GUILESS_MAIN(TestPageEdit)
#include "tst_pageedit.moc"
