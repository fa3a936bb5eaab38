#pragma once

// The values every page takes unless its row gives its own, with the
// command line's meaning: the company, the keywords, the robots line, the
// site's base URL, whether to write the social lines, and the shared image.
// They are remembered per site folder.

#include <QString>
#include <QWidget>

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
    QString image;

    friend bool operator==(const SiteDefaults &, const SiteDefaults &) = default;
};

// Remembered with QSettings, under the folder's canonical path.
SiteDefaults loadDefaults(const QString &folder);
void saveDefaults(const QString &folder, const SiteDefaults &defaults);

// What keeps the defaults from being used, or empty.
QString defaultsProblem(const SiteDefaults &defaults);

class DefaultsForm : public QWidget
{
    Q_OBJECT

public:
    explicit DefaultsForm(QWidget *parent = nullptr);

    SiteDefaults defaults() const;
    void setDefaults(const SiteDefaults &defaults);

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
    QLabel *m_problem;
};

} // namespace larkspire::sitewindow
