#pragma once

// One step of the edit history: cells changed together (one cell, a title
// pattern over the selected rows, a row reverted), undone together.

#include "sitemodel.h"

#include <QUndoCommand>

namespace larkspire::sitewindow {

class EditCommand : public QUndoCommand
{
public:
    // after: the cells' new edits; what they held before is kept to undo.
    EditCommand(SiteModel &model, const QString &text, QList<EditChange> after);

    void undo() override;
    void redo() override;

private:
    SiteModel &m_model;
    QList<EditChange> m_before;
    QList<EditChange> m_after;
};

} // namespace larkspire::sitewindow
