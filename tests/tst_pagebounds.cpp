// Pages that end inside a character reference, each handed to the page core
// as a view of a heap buffer of exactly its size, with nothing after it: the
// view promises no terminator. Run under valgrind's memcheck (ctest), which
// sees a read past the buffer's end even inside the parser, where the
// compilers' sanitizers cannot look.

#include "metatags.h"
#include "pageedit.h"

#include <QTest>

#include <cstring>
#include <memory>

using namespace larkspire;
using namespace larkspire::pages;

class TestPageBounds : public QObject
{
    Q_OBJECT

private slots:
    void endsInsideAReference_data();
    void endsInsideAReference();
};

void TestPageBounds::endsInsideAReference_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::newRow("META content") << QByteArray("<meta content=\"&am");
    QTest::newRow("attribute, bare ampersand") << QByteArray("<a title=\"&");
    QTest::newRow("attribute, named reference") << QByteArray("<head><title>t</title><a title=\"&noti");
    QTest::newRow("unquoted attribute") << QByteArray("<meta name=x content=&lt");
    QTest::newRow("text") << QByteArray("<p>&noti");
    QTest::newRow("text, at the very start") << QByteArray("&not");
    QTest::newRow("text, numeric reference") << QByteArray("<p>&#x1F6");
    QTest::newRow("title") << QByteArray("<head><title>&amp");
}

void TestPageBounds::endsInsideAReference()
{
    QFETCH(QByteArray, page);
    const TagBlock block({QStringLiteral("Acme"), QStringLiteral("Widgets"), QStringLiteral("a"), 2026});
    for (const bool replaceExisting : {false, true}) {
        const auto exact = std::make_unique_for_overwrite<char[]>(size_t(page.size()));
        std::memcpy(exact.get(), page.constData(), size_t(page.size()));
        // Whatever the outcome: memcheck watches the reads.
        editPage(QByteArrayView(exact.get(), page.size()), block, {.replaceExisting = replaceExisting});
    }
}

QTEST_GUILESS_MAIN(TestPageBounds)
#include "tst_pagebounds.moc"
