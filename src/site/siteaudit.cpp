#include "siteaudit.h"

#include "csvtable.h"
#include "pageaudit.h"
#include "pagefile.h"

#include <QHash>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace larkspire::pages {

namespace {

constexpr qsizetype kFlushAt = 64 * 1024;

struct PageResult
{
    PageAudit audit;
    QString error; // when the page could not be read
};

// Pages that share a value, in page order, by the value they share.
using Sharing = QHash<QString, std::vector<qsizetype>>;

void addShared(std::vector<PageResult> &results, const QStringList &pages, const Sharing &sharing,
               const std::optional<QString> PageAudit::*value, int PageAudit::*line, AuditCode code,
               const QString &field)
{
    for (const std::vector<qsizetype> &sharers : sharing) {
        if (sharers.size() < 2)
            continue;
        for (const qsizetype page : sharers) {
            const qsizetype first = sharers[0] == page ? sharers[1] : sharers[0];
            PageAudit &audit = results[size_t(page)].audit;
            Q_ASSERT(audit.*value);
            audit.findings.append({audit.*line, code,
                                   QStringLiteral("%1: the same as on %2 other %3 (first: %4)")
                                       .arg(field)
                                       .arg(sharers.size() - 1)
                                       .arg(sharers.size() == 2 ? QStringLiteral("page") : QStringLiteral("pages"))
                                       .arg(pages[first])});
        }
    }
}

QJsonValue jsonValue(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QString valueOrEmpty(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

} // namespace

QStringList auditCsvColumns()
{
    return {QStringLiteral("page"),     QStringLiteral("company"), QStringLiteral("description"),
            QStringLiteral("keywords"), QStringLiteral("title"),   QStringLiteral("robots"),
            QStringLiteral("findings")};
}

AuditSummary auditPages(const QStringList &pages, AuditFormat format, int threads, QIODevice &out, QIODevice &err)
{
    const qsizetype count = pages.size();
    std::vector<PageResult> results(static_cast<size_t>(count));
    std::atomic<qsizetype> next{0};
    const int cores = threads > 0 ? threads : qMax(1, QThread::idealThreadCount());
    const int workers = int(qMin<qsizetype>(cores, count));
    std::vector<std::thread> running;
    running.reserve(size_t(workers));
    for (int w = 0; w < workers; ++w) {
        running.emplace_back([&] {
            for (qsizetype i = next++; i < count; i = next++) {
                PageResult &r = results[size_t(i)];
                const PageFile file = readPageFile(pages[i]);
                if (!file.error.isEmpty()) {
                    r.error = file.error;
                    continue;
                }
                r.audit = auditPage(file.bytes);
                if (format == AuditFormat::Text) {
                    // Only the findings are written: keep no more than what
                    // finding shared values needs.
                    r.audit.author.reset();
                    r.audit.keywords.reset();
                    r.audit.robots.reset();
                }
            }
        });
    }
    for (std::thread &t : running)
        t.join();

    // What pages share can be told only once every page is read.
    Sharing descriptions;
    Sharing titles;
    for (qsizetype i = 0; i < count; ++i) {
        const PageAudit &audit = results[size_t(i)].audit;
        if (!results[size_t(i)].error.isEmpty())
            continue;
        if (audit.description) {
            if (QString key = sameValueKey(*audit.description); !key.isEmpty())
                descriptions[key].push_back(i);
        }
        if (audit.title) {
            if (QString key = sameValueKey(*audit.title); !key.isEmpty())
                titles[key].push_back(i);
        }
    }
    addShared(results, pages, descriptions, &PageAudit::description, &PageAudit::descriptionLine,
              AuditCode::DescriptionDuplicate, QStringLiteral("description"));
    addShared(results, pages, titles, &PageAudit::title, &PageAudit::titleLine, AuditCode::TitleDuplicate,
              QStringLiteral("title"));
    descriptions.clear();
    titles.clear();

    AuditSummary summary;
    std::array<int, kAuditCodeCount> byCode{};
    // Written a few pages at a time, never the whole output held at once.
    QByteArray output;
    const auto flush = [&] {
        if (summary.written && !output.isEmpty() && out.write(output) != output.size())
            summary.written = false;
        output.clear();
    };
    if (format == AuditFormat::Csv)
        output += csvRow(auditCsvColumns());
    for (qsizetype i = 0; i < count; ++i) {
        PageResult &r = results[size_t(i)];
        if (!r.error.isEmpty()) {
            ++summary.unreadable;
            err.write(QStringLiteral("%1: %2\n").arg(pages[i], r.error).toUtf8());
            continue;
        }
        ++summary.pages;
        PageAudit &audit = r.audit;
        std::stable_sort(audit.findings.begin(), audit.findings.end(),
                         [](const AuditFinding &a, const AuditFinding &b) { return a.line < b.line; });
        for (const AuditFinding &f : audit.findings)
            ++byCode[size_t(f.code)];
        summary.findings += int(audit.findings.size());
        switch (format) {
        case AuditFormat::Text:
            for (const AuditFinding &f : audit.findings)
                output += QStringLiteral("%1:%2: %3 [%4]\n")
                              .arg(pages[i])
                              .arg(f.line)
                              .arg(f.text, auditCodeName(f.code))
                              .toUtf8();
            break;
        case AuditFormat::Json: {
            QJsonArray findings;
            for (const AuditFinding &f : audit.findings)
                findings.append(QJsonObject{{QStringLiteral("line"), f.line},
                                            {QStringLiteral("code"), auditCodeName(f.code)},
                                            {QStringLiteral("text"), f.text}});
            const QJsonObject page{{QStringLiteral("page"), pages[i]},
                                   {QStringLiteral("title"), jsonValue(audit.title)},
                                   {QStringLiteral("author"), jsonValue(audit.author)},
                                   {QStringLiteral("description"), jsonValue(audit.description)},
                                   {QStringLiteral("keywords"), jsonValue(audit.keywords)},
                                   {QStringLiteral("robots"), jsonValue(audit.robots)},
                                   {QStringLiteral("findings"), findings}};
            output += QJsonDocument(page).toJson(QJsonDocument::Compact) + '\n';
            break;
        }
        case AuditFormat::Csv: {
            QStringList codes;
            for (const AuditFinding &f : audit.findings)
                codes << auditCodeName(f.code);
            output += csvRow({pages[i], valueOrEmpty(audit.author), valueOrEmpty(audit.description),
                              valueOrEmpty(audit.keywords), valueOrEmpty(audit.title), valueOrEmpty(audit.robots),
                              codes.join(QLatin1Char(' '))});
            break;
        }
        }
        audit = {}; // written: no longer needed
        if (output.size() >= kFlushAt)
            flush();
    }
    flush();

    QStringList counts;
    for (int code = 0; code < kAuditCodeCount; ++code) {
        if (byCode[size_t(code)] > 0)
            counts << QStringLiteral("%1 %2").arg(byCode[size_t(code)]).arg(auditCodeName(AuditCode(code)));
    }
    QString line = QStringLiteral("larkspire: %1 %2 audited")
                       .arg(summary.pages)
                       .arg(summary.pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"));
    line +=
        counts.isEmpty() ? QStringLiteral(", nothing found") : QStringLiteral(": ") + counts.join(QStringLiteral(", "));
    if (summary.unreadable > 0)
        line += QStringLiteral("; %1 could not be read").arg(summary.unreadable);
    err.write(line.toUtf8() + '\n');
    return summary;
}

} // namespace larkspire::pages
