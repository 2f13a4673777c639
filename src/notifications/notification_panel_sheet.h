#pragma once

// The layer the notification panel stands in: the window dimmed, the panel at the right edge
// (430 wide, full height) on windows 720 or wider, else along the bottom at 92 % of nine
// sixteenths of the window's height. The panel slides in; a click on the dim layer closes.

#include "core/frames/scrim_dialog.h"

class QPropertyAnimation;

class NotificationPanelSheet : public ScrimDialog {
    Q_OBJECT
public:
    static constexpr int wideFrom = 720;
    static constexpr int sideWidth = 430;

    // Takes `content` into the panel; `window` is the window it covers (may be null).
    NotificationPanelSheet(QWidget *content, QWidget *window);

    bool isSideSheet() const { return _side; }
    // Where the panel stands once it has slid in.
    QRect restingGeometry() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool _side;
    QWidget *_barrier;
    QPropertyAnimation *_slide;
};
