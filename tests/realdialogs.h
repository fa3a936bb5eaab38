#pragma once

// Answers the program's real modal windows as a user would: once one is
// open, a check runs on it and then presses one of its buttons or a key.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace larkspire::testing {

// Waits for the next modal window to open over the event loop it runs,
// then hands it to answer. Returns a flag that turns true once answered.
inline std::shared_ptr<bool> whenModalOpens(std::function<void(QWidget *)> answer)
{
    auto answered = std::make_shared<bool>(false);
    auto *poll = new QTimer(qApp);
    poll->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, answered, tries] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            if (++*tries > 500) { // five seconds: the test fails, the poll ends
                poll->deleteLater();
                poll->stop();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        answer(modal);
        *answered = true;
    });
    poll->start();
    return answered;
}

// The button of a window whose text is as shown, without access-key marks.
inline QAbstractButton *buttonNamed(QWidget *window, const QString &text)
{
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->text().remove(QLatin1Char('&')) == text)
            return button;
    }
    return nullptr;
}

// Presses the named button with a real mouse click.
inline void press(QWidget *window, const QString &text)
{
    QAbstractButton *button = buttonNamed(window, text);
    if (!button) {
        qWarning("no button %s", qPrintable(text));
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace larkspire::testing
