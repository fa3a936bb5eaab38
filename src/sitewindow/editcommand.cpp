#include "editcommand.h"

namespace larkspire::sitewindow {

EditCommand::EditCommand(SiteModel &model, const QString &text, QList<EditChange> after)
    : QUndoCommand(text)
    , m_model(model)
    , m_after(std::move(after))
{
    m_before.reserve(m_after.size());
    for (const EditChange &change : std::as_const(m_after))
        m_before.append({change.row, change.field, model.page(change.row).edits[size_t(change.field)]});
}

void EditCommand::undo()
{
    m_model.applyEdits(m_before);
}

void EditCommand::redo()
{
    m_model.applyEdits(m_after);
}

} // namespace larkspire::sitewindow
