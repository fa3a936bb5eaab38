#pragma once

#include "screens.h"

#include <QHash>
#include <QWidget>

class QTimer;

namespace larkspire {

class Platform;
class TextField;
class Label;
struct SaveDialogState;
class SaveDialog;

// The program's one window. Its handlers are named by control and event and
// call the window's procedures, which change control properties through
// apply() and reach the desktop only through the Platform.
class GUI : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool Proceed READ proceed)
    Q_PROPERTY(int MousePointer READ mousePointer)

public:
    explicit GUI(Platform &platform, QWidget *parent = nullptr);
    ~GUI() override;

    bool proceed() const { return m_proceed; }
    int mousePointer() const { return m_mousePointer; }
    const SaveDialogState &saveDialog() const;

    // Centres the window on its screen.
    void centre();

    // One routine applies every screen change, in order.
    void apply(const ChangeList &changes);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void Form_Load();
    void imgGenerate_Click();
    void Timer_Timer();
    void imgAboutUs_Click();
    void imgAboutUs2_Click();
    void imgGoBack_Click();
    void imgGoBack2_Click();
    void imgNew_Click();
    void imgExit_Click();
    void imgCopy_Click();
    void imgSave_Click();
    void txtCompany_GotFocus();
    void txtDescription_GotFocus();
    void txtKeywords_GotFocus();

private:
    void createControls();
    void setColours();
    void connectHandlers();
    void selectAllOnFocus(const char *box);
    void enterLeavesNoBreak(const char *box, int &keyAscii);

    void StartGenerating();
    void CheckFields();
    void ShowInstructions();
    void GenerateTags();
    void ShowAboutFromEntry();
    void ShowAboutFromResults();
    void BackToEntry();
    void BackToResults();
    void StartOver(qint16 mode);
    void ClearFields();

    SaveDialog *commonDialog() const;
    void setMousePointer(int pointer);
    QString contactText();
    TextField *box(const char *name) const;
    QWidget *widget(const char *name) const;

    Platform &m_platform;
    bool m_proceed = false;
    bool m_unloading = false;
    int m_mousePointer = 0;
    QTimer *m_timer = nullptr;
    QHash<QString, QObject *> m_controls;
    QHash<QString, TextField *> m_boxes;
};

} // namespace larkspire
