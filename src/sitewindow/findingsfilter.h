#pragma once

// The findings box beside the text filter: every page, the edited rows, the
// cells that cannot be applied, or the pages with one finding, each with
// its count.

#include <QComboBox>

namespace larkspire::sitewindow {

class SiteModel;

class FindingsFilter : public QComboBox
{
    Q_OBJECT

public:
    explicit FindingsFilter(QWidget *parent = nullptr);

    // The choices and counts of model's rows now; the choice stays while it
    // is offered, else every page is shown again (codeChosen).
    void updateChoices(const SiteModel &model);

signals:
    // A finding code, or SiteFilter's kEditedRows, kProblemRows, or empty for every row.
    void codeChosen(const QString &code);
};

} // namespace larkspire::sitewindow
