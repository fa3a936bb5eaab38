#pragma once

// The selected page as a search result shows it: the title as a link, the
// page's address, and the description, each cut where a result cuts it.

#include <QWidget>

class QLabel;

namespace larkspire::sitewindow {

class ResultPreview : public QWidget
{
    Q_OBJECT

public:
    explicit ResultPreview(QWidget *parent = nullptr);

    // Nothing shown when title, address and description are all empty.
    void showResult(const QString &title, const QString &address, const QString &description);

    QString shownTitle() const;
    QString shownAddress() const;
    QString shownDescription() const;

private:
    QLabel *m_title;
    QLabel *m_address;
    QLabel *m_description;
    QString m_titleText;
};

} // namespace larkspire::sitewindow
