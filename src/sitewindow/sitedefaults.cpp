/*
 * Keeps, checks and edits each site folder's defaults. loadDefaults and saveDefaults store them in
 * QSettings under one group per folder, and crawlerOf, siteAddressingOf and defaultImageAddress
 * derive values from them. defaultsProblem checks them in a fixed order and returns only the first
 * problem, written as "Label: reason". DefaultsForm edits them: each change runs that check again,
 * shows its text, marks the Base URL, Image or Crawler box if the problem begins with its label,
 * and emits changed.
 */
#include "sitedefaults.h"

#include "fieldlimits.h"
#include "pageaddress.h"
#include "robotsrules.h"
#include "robotstxt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

namespace larkspire::sitewindow {

namespace {

// The canonical path lets two spellings of one folder share a group. That path is empty when the
// folder does not exist, and then the given string is hashed as is. The 64 hex digits of SHA-256
// are cut to 32, giving a group such as "sites/" followed by 32 hex characters.
QString settingsGroup(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? folder : canonical).toUtf8();
    return QStringLiteral("sites/") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
}

// Each box gets its accessible name and a clear button named after it.
QLineEdit *lineEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setAccessibleName(name);
    addClearButton(edit, name);
    return edit;
}

} // namespace

void addClearButton(QLineEdit *edit, const QString &clears)
{
    edit->setClearButtonEnabled(true);
    // Names every QToolButton found at this moment, which, right after setClearButtonEnabled, is
    // the clear button. Buttons for actions added later, such as the problem sign, name
    // themselves.
    for (QToolButton *button : edit->findChildren<QToolButton *>()) {
        button->setAccessibleName(QStringLiteral("Clear ") + clears);
        button->setToolTip(button->accessibleName());
    }
}

// A key never saved reads as an empty string or false, so a folder not seen before gives all-empty
// defaults.
SiteDefaults loadDefaults(const QString &folder)
{
    QSettings settings;
    settings.beginGroup(settingsGroup(folder));
    SiteDefaults d;
    d.company = settings.value(QStringLiteral("company")).toString();
    d.keywords = settings.value(QStringLiteral("keywords")).toString();
    d.robots = settings.value(QStringLiteral("robots")).toString();
    d.baseUrl = settings.value(QStringLiteral("baseUrl")).toString();
    d.social = settings.value(QStringLiteral("social"), false).toBool();
    d.image = settings.value(QStringLiteral("image")).toString();
    d.cleanUrls = settings.value(QStringLiteral("cleanUrls"), false).toBool();
    d.sitemap = settings.value(QStringLiteral("sitemap"), false).toBool();
    d.crawler = settings.value(QStringLiteral("crawler")).toString();
    return d;
}

void saveDefaults(const QString &folder, const SiteDefaults &defaults)
{
    QSettings settings;
    settings.beginGroup(settingsGroup(folder));
    settings.setValue(QStringLiteral("folder"), folder);
    settings.setValue(QStringLiteral("company"), defaults.company);
    settings.setValue(QStringLiteral("keywords"), defaults.keywords);
    settings.setValue(QStringLiteral("robots"), defaults.robots);
    settings.setValue(QStringLiteral("baseUrl"), defaults.baseUrl);
    settings.setValue(QStringLiteral("social"), defaults.social);
    settings.setValue(QStringLiteral("image"), defaults.image);
    settings.setValue(QStringLiteral("cleanUrls"), defaults.cleanUrls);
    settings.setValue(QStringLiteral("sitemap"), defaults.sitemap);
    settings.setValue(QStringLiteral("crawler"), defaults.crawler);
}

QString crawlerOf(const SiteDefaults &defaults)
{
    // An empty crawler means the default crawler's name.
    return defaults.crawler.isEmpty() ? pages::kDefaultCrawler.toString() : defaults.crawler;
}

// The base URL is trimmed, so one of only spaces counts as none. The result is also empty when
// reading it gives no addressing, or an addressing with no base.
std::optional<site::SiteAddressing> siteAddressingOf(const SiteDefaults &d, const QString &folder)
{
    const QString base = d.baseUrl.trimmed();
    if (base.isEmpty())
        return std::nullopt;
    site::AddressingRead read = site::siteAddressing(base, folder, {}, d.cleanUrls);
    if (!read.addressing || !read.addressing->base)
        return std::nullopt;
    return std::move(read.addressing);
}

std::optional<QString> defaultImageAddress(const SiteDefaults &d, const QString &folder, QString *why)
{
    const QString image = d.image.trimmed();
    const std::optional<site::SiteAddressing> addressing = siteAddressingOf(d, folder);
    // Every failure writes *why, so callers must pass a non-null pointer; it is left untouched on
    // success.
    if (!addressing) {
        *why = QStringLiteral("a picture needs the base URL");
        return std::nullopt;
    }
    // A file named in the box lies in the site folder: the window has no working folder to start from.
    const QString named =
        pages::isAbsoluteAddress(image) || QDir::isAbsolutePath(image) ? image : QDir(folder).filePath(image);
    using Problem = site::SiteAddressing::ImageProblem;
    Problem problem = Problem::None;
    QString bad;
    // imageAddress reports its problem through the out parameters. The switch turns each problem
    // into its reason, and the address is returned just as it came, so callers test it rather than
    // why.
    std::optional<QString> address = addressing->imageAddress(named, &problem, &bad);
    switch (problem) {
    case Problem::None:
        break;
    case Problem::BadAddress:
        *why = bad;
        break;
    case Problem::NoBaseUrl:
        *why = QStringLiteral("a picture needs the base URL");
        break;
    case Problem::NoSuchFile:
        *why = QStringLiteral("no such file in the site folder");
        break;
    case Problem::OutsideRoot:
        *why = QStringLiteral("the file lies outside the site folder");
        break;
    }
    return address;
}

// Only the first failing check is reported, in this order: Company, Robots, Base URL, Crawler,
// social lines, Image. A company too long together with a bad base URL reports only the company.
// The "Label:" prefix is what showProblem matches to mark a box.
QString defaultsProblem(const SiteDefaults &d, const QString &folder)
{
    if (d.company.size() > kCompanyMaxLength)
        return QStringLiteral("Company: %1 characters long; it holds at most %2")
            .arg(d.company.size())
            .arg(kCompanyMaxLength);
    // Only the first robots issue is shown.
    if (const QList<RobotsIssue> issues = robotsIssues(d.robots); !issues.isEmpty())
        return QStringLiteral("Robots: ") + robotsIssueText(issues.front());
    // An empty base URL passes here; it fails only below, when social lines need it.
    if (!d.baseUrl.isEmpty()) {
        QString why;
        if (!pages::baseUrlFrom(d.baseUrl, &why))
            return QStringLiteral("Base URL: ") + why;
    }
    // The rule --crawler is held to.
    if (!d.crawler.isEmpty() && !pages::RobotsTxt::isCrawlerName(d.crawler))
        return QStringLiteral("Crawler: a crawler's product token holds letters, \"-\" and \"_\" (such as %1)")
            .arg(pages::kDefaultCrawler);
    if (d.social && d.baseUrl.isEmpty())
        return QStringLiteral("Social lines need the base URL");
    // The image is checked only with social lines on, an image given and a folder known, so a form
    // with no folder set skips this check.
    if (d.social && !d.image.trimmed().isEmpty() && !folder.isEmpty()) {
        QString why;
        if (!defaultImageAddress(d, folder, &why))
            return QStringLiteral("Image: ") + why;
    }
    return {};
}

DefaultsForm::DefaultsForm(QWidget *parent)
    : QWidget(parent)
    , m_company(lineEdit(this, QStringLiteral("Company")))
    , m_keywords(lineEdit(this, QStringLiteral("Keywords")))
    , m_robots(lineEdit(this, QStringLiteral("Robots")))
    , m_baseUrl(lineEdit(this, QStringLiteral("Base URL")))
    , m_social(new QCheckBox(QStringLiteral("&Social lines (Open Graph and Twitter)"), this))
    , m_image(lineEdit(this, QStringLiteral("Image")))
    , m_cleanUrls(new QCheckBox(QStringLiteral("&Clean URLs (page.html served at page)"), this))
    , m_sitemap(new QCheckBox(QStringLiteral("&Write sitemap.xml, robots.txt line"), this))
    , m_crawler(lineEdit(this, QStringLiteral("Crawler")))
    , m_problem(new QLabel(this))
{
    setAccessibleName(QStringLiteral("Site defaults"));
    m_social->setAccessibleName(QStringLiteral("Social lines"));
    m_cleanUrls->setAccessibleName(QStringLiteral("Clean URLs"));
    m_sitemap->setAccessibleName(QStringLiteral("Sitemap"));
    m_sitemap->setAccessibleDescription(
        QStringLiteral("Apply writes sitemap.xml in the site folder, and names it in robots.txt, as --sitemap does; "
                       "it needs the base URL"));
    m_crawler->setPlaceholderText(pages::kDefaultCrawler.toString());
    m_image->setPlaceholderText(QStringLiteral("https://… or a file in the site folder"));
    m_problem->setAccessibleName(QStringLiteral("Site defaults problem"));
    m_problem->setWordWrap(true);
    m_robots->setPlaceholderText(QStringLiteral("All"));
    m_baseUrl->setPlaceholderText(QStringLiteral("https://www.example.com/"));
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("C&ompany:"), m_company);
    form->addRow(QStringLiteral("&Keywords:"), m_keywords);
    form->addRow(QStringLiteral("Ro&bots:"), m_robots);
    form->addRow(QStringLiteral("Base &URL:"), m_baseUrl);
    form->addRow(QString(), m_cleanUrls);
    form->addRow(QString(), m_social);
    form->addRow(QStringLiteral("I&mage:"), m_image);
    form->addRow(QString(), m_sitemap);
    form->addRow(QStringLiteral("C&rawler:"), m_crawler);
    form->addRow(m_problem);
    // Every keystroke or toggle checks again and emits changed.
    for (QLineEdit *edit : {m_company, m_keywords, m_robots, m_baseUrl, m_image, m_crawler})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            showProblem();
            emit changed();
        });
    for (QCheckBox *box : {m_social, m_cleanUrls, m_sitemap})
        connect(box, &QCheckBox::toggled, this, [this] {
            showProblem();
            emit changed();
        });
}

SiteDefaults DefaultsForm::defaults() const
{
    // The values are listed in SiteDefaults' field order, the same order loadDefaults reads them;
    // reordering the struct's fields would put values in the wrong fields.
    return {m_company->text(),        m_keywords->text(),     m_robots->text(),
            m_baseUrl->text(),        m_social->isChecked(),  m_image->text(),
            m_cleanUrls->isChecked(), m_sitemap->isChecked(), m_crawler->text()};
}

void DefaultsForm::setDefaults(const SiteDefaults &d)
{
    // This blocks only the form's own changed signal: the boxes still emit textChanged, so
    // showProblem runs at each step, on half-set values, but no changed leaves. The last
    // showProblem sees every value in place.
    const QSignalBlocker blocked(this);
    m_company->setText(d.company);
    m_keywords->setText(d.keywords);
    m_robots->setText(d.robots);
    m_baseUrl->setText(d.baseUrl);
    m_social->setChecked(d.social);
    m_image->setText(d.image);
    m_cleanUrls->setChecked(d.cleanUrls);
    m_sitemap->setChecked(d.sitemap);
    m_crawler->setText(d.crawler);
    showProblem();
}

void DefaultsForm::setFolder(const QString &folder)
{
    // The image check needs the folder, so the problem is shown again.
    m_folder = folder;
    showProblem();
}

void DefaultsForm::showProblem()
{
    const QString problem = defaultsProblem(defaults(), m_folder);
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    // The box at fault is marked as a cell that cannot be applied is: with
    // the warning sign, the problem in its tooltip.
    const auto mark = [&](QLineEdit *box, const QString &label) {
        // A problem such as "Base URL: …" marks the Base URL box. Company and Robots problems, and
        // "Social lines need the base URL", mark no box.
        const bool bad = problem.startsWith(label + QLatin1Char(':'));
        // The sign is made once per box and found again by its object name afterwards, so repeated
        // checks never add a second one.
        auto *sign = box->findChild<QAction *>(QStringLiteral("problemSign"));
        if (!sign) {
            sign = box->addAction(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning),
                                  QLineEdit::TrailingPosition);
            sign->setObjectName(QStringLiteral("problemSign"));
            // The line edit shows the action through a QToolButton whose defaultAction is the
            // sign; that button is given the accessible name.
            for (QToolButton *button : box->findChildren<QToolButton *>()) {
                if (button->defaultAction() == sign)
                    button->setAccessibleName(label + QStringLiteral(" problem"));
            }
        }
        // When the box is not at fault, the sign is hidden and its tooltip and the box's
        // accessible description are cleared.
        sign->setVisible(bad);
        sign->setToolTip(bad ? problem : QString());
        box->setAccessibleDescription(bad ? problem : QString());
    };
    mark(m_baseUrl, QStringLiteral("Base URL"));
    mark(m_image, QStringLiteral("Image"));
    mark(m_crawler, QStringLiteral("Crawler"));
}

} // namespace larkspire::sitewindow
