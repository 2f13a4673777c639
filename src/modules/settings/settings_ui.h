#pragma once

// What the settings tabs share: their texts and the pieces of a tab's layout.

#include <QString>
#include <boost/json/value.hpp>
#include <functional>
#include <qcoro/qcorotask.h>

class QColor;
class QLabel;
class WebButton;
class QVBoxLayout;
class QWidget;

// t(key, fallback) for the page's keys, written in full ("admin.app.settings.general").
QString settingsText(const QString &key, const QString &fallback);

// A tab's vertically scrolling column; `column` receives its layout.
QWidget *settingsColumn(QVBoxLayout *&column);

// A tab not loaded yet: "…" centred, named "settingsPlaceholder".
QWidget *settingsPlaceholder();

// A card's body with its layout.
QWidget *settingsCardBody(QVBoxLayout *&column);

// Waits for a write whose answer nobody reads. A success whose data is neither an object nor
// null is an answer that cannot be read (UnreadableAnswer): the write may have been saved, and
// the page must not say it was.
QCoro::Task<> settingsDone(QCoro::Task<boost::json::value> request);

// A row's outlined icon button named `name`, its tooltip its accessible name; disabled unless
// `enabled`.
WebButton *settingsRowButton(char32_t icon, const QColor &color, const QString &tip,
                             const QString &name, bool enabled, std::function<void()> onPressed);

// The hint of a secret the server stores: "•••••••• (Đã lưu.)".
QString settingsSavedHint();
