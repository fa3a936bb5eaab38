#pragma once

#include "platform.h"

#include <QObject>

namespace larkspire {

// The window's save dialog: its request lives as long as the window, so the
// file name chosen last is offered again.
class SaveDialog : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    SaveRequest request;
};

} // namespace larkspire
