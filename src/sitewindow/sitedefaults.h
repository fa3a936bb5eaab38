#pragma once

// The values every page takes unless its row gives its own, with the
// command line's meaning: the company, the keywords, the robots line, the
// site's base URL, clean URLs, whether to write the social lines, the
// shared image, whether Apply writes the sitemap, and the crawler robots.txt
// is read for. They are remembered per site folder.

#include "siteaddress.h"

#include <QString>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace larkspire::sitewindow {

struct SiteDefaults
{
    QString company;
    QString keywords;
    QString robots;
    QString baseUrl;
    bool social = false;
    QString image; // an address, or a file (relative: to the site folder)
    bool cleanUrls = false;
    bool sitemap = false; // Apply writes sitemap.xml and robots.txt's Sitemap line, as --sitemap does
    QString crawler = {}; // as --crawler; empty: the program's default crawler

    friend bool operator==(const SiteDefaults &, const SiteDefaults &) = default;
};

// Remembered with QSettings, under the folder's canonical path.
SiteDefaults loadDefaults(const QString &folder);
void saveDefaults(const QString &folder, const SiteDefaults &defaults);

// The site's addressing, as --base-url and --clean-urls give it to the
// command line, for the site folder (absolute); nothing without a usable
// base URL. The page column's addresses, the preview and Apply all use it.
std::optional<site::SiteAddressing> siteAddressingOf(const SiteDefaults &defaults, const QString &folder);

// The site's picture as the address the pages name it by, as --image gives
// it; nothing, with why in words, when it is refused.
std::optional<QString> defaultImageAddress(const SiteDefaults &defaults, const QString &folder, QString *why);

// The crawler robots.txt is read for: the one named, else the default.
QString crawlerOf(const SiteDefaults &defaults);

// What keeps the defaults from being used, or empty.
QString defaultsProblem(const SiteDefaults &defaults, const QString &folder);

class DefaultsForm : public QWidget
{
    Q_OBJECT

public:
    explicit DefaultsForm(QWidget *parent = nullptr);

    SiteDefaults defaults() const;
    void setDefaults(const SiteDefaults &defaults);
    // The site folder the defaults are for (a picture file lies in it).
    void setFolder(const QString &folder);

signals:
    void changed();

private:
    void showProblem();

    QLineEdit *m_company;
    QLineEdit *m_keywords;
    QLineEdit *m_robots;
    QLineEdit *m_baseUrl;
    QCheckBox *m_social;
    QLineEdit *m_image;
    QCheckBox *m_cleanUrls;
    QCheckBox *m_sitemap;
    QLineEdit *m_crawler;
    QLabel *m_problem;
    QString m_folder;
};

// Gives a line edit a clear button that says what it clears ("Clear Company").
void addClearButton(QLineEdit *edit, const QString &clears);

} // namespace larkspire::sitewindow
