/*
 * Undo and redo pass the stored before or after edits to one apply function, which puts all those
 * cells' values in place together.
 */
#include "editcommand.h"

namespace larkspire::sitewindow {

EditCommand::EditCommand(const QString &text, QList<EditChange> before, QList<EditChange> after, ApplyEdits apply)
    : QUndoCommand(text)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_apply(std::move(apply))
{}

void EditCommand::undo()
{
    m_apply(m_before);
}

void EditCommand::redo()
{
    m_apply(m_after);
}

} // namespace larkspire::sitewindow
