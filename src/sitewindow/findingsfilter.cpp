#include "findingsfilter.h"

#include "codewords.h"
#include "sitefilter.h"
#include "sitemodel.h"

namespace larkspire::sitewindow {

FindingsFilter::FindingsFilter(QWidget *parent)
    : QComboBox(parent)
{
    // Named for what it is; the choice shown is its value. On Linux, Qt 6.4
    // names a combo box by its choice, and screen readers name it by the
    // label it is the buddy of ("Findings:"), as AT-SPI's labelled-by.
    setAccessibleName(QStringLiteral("Findings"));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit codeChosen(currentData().toString()); });
}

void FindingsFilter::updateChoices(const SiteModel &model)
{
    const QString chosen = currentData().toString();
    {
        const QSignalBlocker blocked(this);
        clear();
        addItem(QStringLiteral("All pages: %1").arg(model.rowCount()), QString());
        addItem(QStringLiteral("Edited: %1").arg(model.editedRows()), SiteFilter::kEditedRows);
        addItem(QStringLiteral("Cannot be applied: %1").arg(model.problemCells()), SiteFilter::kProblemRows);
        const QMap<QString, int> counts = model.codeCounts();
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            addItem(QStringLiteral("%1: %2").arg(codeInWords(it.key())).arg(it.value()), it.key());
        setCurrentIndex(qMax(0, findData(chosen)));
    }
    if (findData(chosen) < 0)
        emit codeChosen(QString());
}

} // namespace larkspire::sitewindow
