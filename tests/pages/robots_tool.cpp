// The program's robots.txt reading and writing, for the client checks to
// hold against other clients' (check_robots_clients.py):
//   robots_tool allowed          lines "ROBOTS-BASE64<TAB>CRAWLER<TAB>URL" in, "1" or "0" out, one a line
//   robots_tool with-sitemap URL robots.txt on standard input, with its Sitemap line out
//   robots_tool new URL          a new robots.txt naming the sitemap out

#include "robotstxt.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

using namespace larkspire::pages;

int main(int argc, char **argv)
{
    QFile in;
    QFile out;
    if (!in.open(stdin, QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly))
        return 1;
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "allowed" && argc == 2) {
        while (!in.atEnd()) {
            const QByteArray line = in.readLine().trimmed();
            if (line.isEmpty())
                continue;
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() != 3)
                return 2;
            const RobotsTxt robots(QByteArray::fromBase64(fields[0]));
            out.write(robots.allowed(QString::fromUtf8(fields[1]), QUrl::fromEncoded(fields[2])) ? "1\n" : "0\n");
        }
        return 0;
    }
    if (mode == "with-sitemap" && argc == 3) {
        out.write(withSitemapLine(in.readAll(), QUrl(QString::fromUtf8(argv[2]))));
        return 0;
    }
    if (mode == "new" && argc == 3) {
        out.write(newRobotsTxt(QUrl(QString::fromUtf8(argv[2]))));
        return 0;
    }
    std::fputs("usage: robots_tool allowed | with-sitemap URL | new URL\n", stderr);
    return 2;
}
