#pragma once

// The window controller of the desktop integration: shows, hides and focuses the main window,
// and, while close prevention is on, turns its close request into `closeRequested`.

#include <QObject>
#include <QPointer>

class QRect;
class QSize;
class QWidget;

// The main window's first size: 1280 x 800, shrunk so that it fits `available` (the screen's
// area without task bars) with its frame; the whole of 1280 x 800 when that area is unknown.
QSize firstWindowSize(const QRect &available);

class DesktopWindow : public QObject {
    Q_OBJECT
public:
    explicit DesktopWindow(QWidget *window, QObject *parent = nullptr);
    ~DesktopWindow() override;

    void setPreventClose(bool prevent);

    bool isVisible() const;
    void show();
    // Shown and brought in front with the keyboard focus.
    void focus();
    // Shown without taking the focus from the window the user works in.
    void showInactive();
    void hide();
    // Closes the window for good, past the close prevention.
    void destroy();

Q_SIGNALS:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> _window;
    bool _preventClose = false;
};
