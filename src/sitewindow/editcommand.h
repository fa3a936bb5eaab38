#pragma once

// One step of the edit history: cells changed together (one cell, a title
// pattern over the selected rows, a row reverted), undone together. It knows
// the cells' edits before and after, and how to put either in place; the
// table that holds them makes it.

#include "sitepage.h"

#include <QUndoCommand>

#include <functional>

namespace larkspire::sitewindow {

using ApplyEdits = std::function<void(const QList<EditChange> &)>;

class EditCommand : public QUndoCommand
{
public:
    EditCommand(const QString &text, QList<EditChange> before, QList<EditChange> after, ApplyEdits apply);

    void undo() override;
    void redo() override;

private:
    QList<EditChange> m_before;
    QList<EditChange> m_after;
    ApplyEdits m_apply;
};

} // namespace larkspire::sitewindow
