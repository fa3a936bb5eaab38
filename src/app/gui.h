#pragma once

#include "layout.h"
#include "screens.h"

#include <QPixmap>
#include <QWidget>

#include <array>

class QTimer;

namespace larkspire {

class Platform;
class TextField;
class Label;
class ImageButton;
class SaveDialog;

// The program's one window. Its handlers are named by control and event and
// call the window's procedures, which reach the desktop only through the
// Platform. Every screen change (what shows, what is enabled, where it
// stands, captions, boxes emptied) goes through apply(); the generated tags,
// the focus and a box's selection are set on the control itself.
class GUI : public QWidget
{
    Q_OBJECT

public:
    explicit GUI(Platform &platform, QWidget *parent = nullptr);
    ~GUI() override;

    // Centres the window on its screen.
    void centre();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void setColours();
    void connectHandlers();
    void selectAllOnFocus(TextBoxControl box);
    void enterLeavesNoBreak(TextBoxControl box, int &keyAscii);

    // Handlers.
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

    // Procedures.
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

    // One routine applies every screen change, in order.
    void apply(const ChangeList &changes);

    void setMousePointer(int pointer);
    QString contactText();

    QWidget *widget(Control control) const;
    TextField *box(TextBoxControl box) const;
    Label *label(LabelControl label) const;
    ImageButton *image(ImageControl image) const;
    SaveDialog *commonDialog() const;

    Platform &m_platform;
    bool m_proceed = false;
    bool m_unloading = false;
    QTimer *m_timer = nullptr;
    QPixmap m_background; // the window's picture at the size and scale last painted
    // Indexed by Control.
    std::array<QObject *, kControlCount> m_controls{};
    std::array<TextField *, kControlCount> m_boxes{};
};

} // namespace larkspire
