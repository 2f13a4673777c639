#pragma once

// A frameless dialog that covers its whole window with a dim layer and shows one white card,
// `panel()`, in its middle, never taller than the window. The dialog follows the window when it
// moves or resizes. A left click beside the card or the mouse's back button calls reject(); a
// dialog that must stay open overrides reject(). Keys, focus and saving are the dialog frame's
// (SavingDialog).
//
// Without a parent it is an ordinary dialog without the dim layer.

#include "core/frames/saving_dialog.h"
#include <QColor>

class QFrame;
class QMouseEvent;
class QPaintEvent;

class QLabel;
class QPushButton;

class ScrimDialog : public SavingDialog {
    Q_OBJECT
public:
    // The card gets `panelName` as object name and a fixed `panelWidth`.
    ScrimDialog(const QString &panelName, int panelWidth, QWidget *parent = nullptr);

    // The visible card; everything else is the dim layer.
    QFrame *panel() const { return _panel; }

protected:
    // A wrapping plain-text label in the given font, for the card's texts.
    static QLabel *plainLabel(const QString &text, const QFont &font, QWidget *parent);
    // A flat text button (cancel, close, later) for the card's button row, in `ink` (the primary
    // colour when not valid), grey while disabled.
    static QPushButton *textButton(const QString &label, QWidget *parent, const QColor &ink = {});
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _cover();

    QFrame *_panel;
};
