#pragma once

// The band with the small right-aligned button that hides or shows the quick bar.
//
//   auto *toggle = new QuickBarToggle([this] { _toggleQuickbar(); });
//   toggle->setBarHidden(hidden);   // "Hiện menu nhanh" while hidden, else "Ẩn menu nhanh"

#include <QWidget>
#include <functional>

class QToolButton;

class QuickBarToggle : public QWidget {
    Q_OBJECT
public:
    explicit QuickBarToggle(std::function<void()> onToggle, QWidget *parent = nullptr);

    void setBarHidden(bool hidden);
    QToolButton *button() const { return _button; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _retranslate();

    QToolButton *_button;
    bool _hidden = false;
};
