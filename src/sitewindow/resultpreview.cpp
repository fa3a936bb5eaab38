#include "resultpreview.h"

#include "pagerules.h"

#include <algorithm>

#include <QLabel>
#include <QVBoxLayout>

namespace larkspire::sitewindow {

namespace {

// A phone's results show less of a title: 480 px at the same 20 px, the
// mobile title width SERP preview tools assume (xmlschemata.org's SERP
// preview states it beside the desktop's 580 px).
constexpr pages::WidthLimit kMobileTitleWidthLimit{480, pages::kTitleWidthLimit.fontPixels};

QLabel *line(QWidget *parent, const QString &accessibleName, double pixels)
{
    auto *label = new QLabel(parent);
    label->setAccessibleName(accessibleName);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont font = label->font();
    font.setPixelSize(int(pixels));
    label->setFont(font);
    // The panel keeps the width the user gave it whatever the page shown: a
    // result wider than the panel is cut at its edge, never widens it.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(0);
    return label;
}

// The text cut with an ellipsis where the label's width ends.
QString fitted(const QLabel *label, const QString &text, int width)
{
    return label->fontMetrics().elidedText(text, Qt::ElideRight, qMax(0, width));
}

} // namespace

ResultPreview::ResultPreview(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Search result preview"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    m_cards[Desktop] = makeCard({});
    m_mobileHeading = new QLabel(QStringLiteral("On a phone:"), this);
    m_mobileHeading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_mobileHeading->setEnabled(false);
    m_mobileHeading->hide();
    m_cards[Mobile] = makeCard(QStringLiteral(" on a phone"));
    for (Screen screen : {Desktop, Mobile}) {
        if (screen == Mobile)
            layout->addWidget(m_mobileHeading);
        layout->addWidget(m_cards[screen].address);
        layout->addWidget(m_cards[screen].title);
        layout->addWidget(m_cards[screen].description);
    }
    layout->addStretch();
}

ResultPreview::Card ResultPreview::makeCard(const QString &screenName)
{
    const double titlePixels = pages::kTitleWidthLimit.fontPixels;
    const double descriptionPixels = pages::kDescriptionWidthLimit.fontPixels;
    Card card;
    card.title = line(this, QStringLiteral("Result title") + screenName, titlePixels);
    card.address = line(this, QStringLiteral("Result address") + screenName, descriptionPixels);
    card.description = line(this, QStringLiteral("Result description") + screenName, descriptionPixels);
    // The title is a link in the palette's link colour, never opened from here.
    card.title->setTextFormat(Qt::RichText);
    card.title->setOpenExternalLinks(false);
    card.address->setTextFormat(Qt::PlainText);
    card.description->setTextFormat(Qt::PlainText);
    card.description->setWordWrap(true);
    return card;
}

void ResultPreview::showResult(const QString &title, const QString &address, const QString &description)
{
    m_cards[Desktop].titleText = shownInResult(EditField::Title, title);
    m_cards[Mobile].titleText = shownInResult(kMobileTitleWidthLimit, title);
    m_addressText = address;
    m_descriptionText = shownInResult(EditField::Description, description);
    m_mobileHeading->setVisible(!title.isEmpty() || !address.isEmpty() || !description.isEmpty());
    for (Card &card : m_cards) {
        card.title->setAccessibleDescription(card.titleText);
        card.description->setText(m_descriptionText);
    }
    fitToWidth();
}

void ResultPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitToWidth();
}

void ResultPreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitToWidth();
}

// Cut again at the panel's edge: the address always (a search result cuts
// it), the title where the panel is narrower than the result. The
// description wraps, as in a result, the panel as tall as its lines.
void ResultPreview::fitToWidth()
{
    // A panel not shown yet has no width of its own to cut at.
    const int width =
        isVisible() ? contentsRect().marginsRemoved(layout()->contentsMargins()).width() : QWIDGETSIZE_MAX;
    for (Card &card : m_cards) {
        const QString title = fitted(card.title, card.titleText, width);
        card.title->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(title.toHtmlEscaped()));
        card.address->setText(fitted(card.address, m_addressText, width));
        card.address->setToolTip(m_addressText);
        // As tall as its lines at this width, so that the panel makes room
        // for them rather than cutting the last ones off.
        if (width < QWIDGETSIZE_MAX)
            card.description->setMinimumHeight(std::max(0, card.description->heightForWidth(width)));
    }
}

QString ResultPreview::shownTitle(Screen screen) const
{
    return m_cards[screen].titleText;
}

QString ResultPreview::shownAddress(Screen screen) const
{
    return m_cards[screen].address->text();
}

QString ResultPreview::shownDescription() const
{
    return m_descriptionText;
}

} // namespace larkspire::sitewindow
