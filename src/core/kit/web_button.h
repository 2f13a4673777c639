#pragma once

// A flat button, filled or outlined in one colour. Without an action it is disabled.
//
//   auto *save = new WebButton(t(u"admin.app.common.luu"_s, u"Lưu"_s), [this] { save(); },
//                              {.icon = Glyph::floppyDisk, .color = AppColor::success});
//   new WebButton(u"Huỷ"_s, close, {.color = AppColor::secondary, .outlined = true});
//   save->setBusy(true, u"Đang lưu..."_s);   // disabled and relabelled while it runs
//   save->setBusy(false);                     // its own label and action again
//   An icon-only button (empty label) takes its tooltip as its accessible name.

#include <QColor>
#include <QPushButton>
#include <QString>
#include <functional>
#include <optional>

#include "core/kit/app_theme.h"

struct WebButtonOptions {
    char32_t icon = 0;                // a glyph of core/kit/icons.h; 0 for none
    QColor color = AppColor::primary; // fill, or line and text when outlined
    std::optional<QColor> foreground; // content of a filled button; white when none
    bool outlined = false;
};

class WebButton : public QPushButton {
    Q_OBJECT
public:
    WebButton(const QString &label, std::function<void()> onPressed, WebButtonOptions options = {},
              QWidget *parent = nullptr);

    QString label() const { return _label; }
    void setLabel(const QString &label);
    // An empty action disables the button.
    void setOnPressed(std::function<void()> onPressed);
    void setBusy(bool busy, const QString &busyLabel = {});
    bool isBusy() const { return _busy; }

    const WebButtonOptions &options() const { return _options; }
    QColor contentColor() const;
    // The fill as drawn now: the colour, at half opacity while disabled; none when outlined.
    QColor fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void showLabel(const QString &label);
    void refreshEnabled();

    WebButtonOptions _options;
    std::function<void()> _onPressed;
    QString _label;
    QString _shown;
    bool _busy = false;
    bool _keyboardFocus = false;
};
