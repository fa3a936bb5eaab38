#pragma once

// The selected page as a search result shows it: the title as a link, the
// page's address, and the description, each cut where a result cuts it;
// once as a computer's results show it and once, below, as a phone's.

#include <QWidget>

class QLabel;

namespace larkspire::sitewindow {

class ResultPreview : public QWidget
{
    Q_OBJECT

public:
    enum Screen { Desktop, Mobile };

    explicit ResultPreview(QWidget *parent = nullptr);

    // Nothing shown when title, address and description are all empty.
    void showResult(const QString &title, const QString &address, const QString &description);

    // The texts as cut for the screen, before the panel's edge cuts them.
    QString shownTitle(Screen screen = Desktop) const;
    QString shownDescription() const;
    // The address as the panel shows it, cut at its edge.
    QString shownAddress(Screen screen = Desktop) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Card
    {
        QLabel *title = nullptr;
        QLabel *address = nullptr;
        QLabel *description = nullptr;
        QString titleText;
    };

    Card makeCard(const QString &screenName);
    void fitToWidth();

    Card m_cards[2];
    QLabel *m_mobileHeading = nullptr;
    QString m_addressText;
    QString m_descriptionText;
};

} // namespace larkspire::sitewindow
