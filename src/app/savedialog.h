#pragma once

#include "platform.h"

#include <QObject>

namespace larkspire {

// The window's save dialog: its settings live as long as the window, so the
// file name chosen last is offered again.
class SaveDialog : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    SaveDialogState state;
};

} // namespace larkspire
