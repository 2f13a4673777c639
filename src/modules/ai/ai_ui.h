#pragma once

// What the assistant page's tabs share: their texts, the glyphs they draw, the log line of the
// dashboard and the usage tab, centred messages, a tab's scrolling column and the tab interface
// the page frame drives.

#include "core/base/async.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace AiGlyph {
inline constexpr char32_t send = 0xF1D8;   // paper plane
inline constexpr char32_t signal = 0xF012; // signal bars
} // namespace AiGlyph

// t("admin.app.ai." + key, fallback).
QString aiText(const char *key, const QString &fallback);

// A message centred in the tab, named `name`, in grey when `grey`.
QWidget *aiCentred(const QString &text, const QString &name, bool grey = false);

// A tab's scrolling column; `column` receives its layout.
QWidget *aiTabColumn(QVBoxLayout *&column);

// A flat blue text button named `name` and after its label.
QPushButton *aiTextButton(const QString &label, const QString &name);

// One line of the usage log: feature, model, tokens and time at the left, and the outcome badge
// ("Thành công" only for a `status` of exactly "success") at the right. Named "aiLogRow".
QWidget *aiLogRow(const boost::json::object &entry);

// The failure of a tab's load, for the page's red line.
using AiErrorSink = std::function<void(const QString &message)>;

// One tab of the assistant page: whether its answer is there and how to start its load.
class AiTab : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual bool present() const = 0;
    // Starts the tab's load (not awaited); a failure goes to the page's red line.
    virtual void load() = 0;
    // The page's red line changed; a tab whose view depends on it draws again.
    virtual void errorChanged() {}
};
