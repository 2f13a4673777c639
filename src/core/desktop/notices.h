#pragma once

// The short notice at the bottom of the window. It belongs to the window (or to the modal
// dialog open over it), not to the page that asked, so it stays when that page closes.
// A new notice replaces the one on screen.
//
//   showSnack(this, t(u"admin.app.booking_form.da_luu_dat_phong"_s, u"Đã lưu đặt phòng."_s));
//   showSnack(this, e.message(), {.error = true});
//   showSnack(this, text, {.action = SnackAction{openFolderText, [path] { openFolder(path); }},
//                          .duration = 8s});

#include <QColor>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class QWidget;

struct SnackAction {
    QString label;
    std::function<void()> onPressed;
};

struct SnackOptions {
    // A notice with an action stays past its duration until the action is pressed, the
    // notice is dismissed or another one replaces it.
    std::optional<SnackAction> action;
    std::chrono::milliseconds duration = std::chrono::seconds(4);
    // Red (0xFFD32F2F) instead of the default dark bar.
    bool error = false;
    // A page's own colour for the bar, over the default and the error style.
    std::optional<QColor> background;
};

// `context` is any widget of the window the notice is meant for; the message is plain text.
void showSnack(QWidget *context, const QString &message, SnackOptions options = {});

// Removes the notice on screen, if any.
void hideSnack();

// The notice on screen, or null. Its children are named "snackText", "snackAction" and
// "snackClose"; its property "error" tells the error style.
QWidget *currentSnack();
