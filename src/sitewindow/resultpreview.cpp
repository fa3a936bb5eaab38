#include "resultpreview.h"

#include "pagerules.h"

#include <QLabel>
#include <QVBoxLayout>

namespace larkspire::sitewindow {

namespace {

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
    return label;
}

} // namespace

ResultPreview::ResultPreview(QWidget *parent)
    : QWidget(parent)
    , m_title(line(this, QStringLiteral("Result title"), measure(EditField::Title, {}).fontPixels))
    , m_address(line(this, QStringLiteral("Result address"), measure(EditField::Description, {}).fontPixels))
    , m_description(line(this, QStringLiteral("Result description"), measure(EditField::Description, {}).fontPixels))
{
    setAccessibleName(QStringLiteral("Search result preview"));
    // The title is a link in the palette's link colour, never opened from here.
    m_title->setTextFormat(Qt::RichText);
    m_title->setOpenExternalLinks(false);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_address->setTextFormat(Qt::PlainText);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_address);
    layout->addWidget(m_title);
    layout->addWidget(m_description);
    layout->addStretch();
}

void ResultPreview::showResult(const QString &title, const QString &address, const QString &description)
{
    m_titleText = shownInResult(EditField::Title, title);
    m_title->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(m_titleText.toHtmlEscaped()));
    m_title->setAccessibleDescription(m_titleText);
    m_address->setText(address);
    m_description->setText(shownInResult(EditField::Description, description));
}

QString ResultPreview::shownTitle() const
{
    return m_titleText;
}

QString ResultPreview::shownAddress() const
{
    return m_address->text();
}

QString ResultPreview::shownDescription() const
{
    return m_description->text();
}

} // namespace larkspire::sitewindow
