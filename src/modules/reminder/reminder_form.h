#pragma once

// The add and edit form of one reminder: its title, description and category, the solar date
// or the lunar day, month and year, how it repeats, how long before and on which channels it
// notifies, the extra recipients, its priority and whether it is on. "Lưu" hands the body to
// `send` (the reminder's id when editing, none for a new one); a refusal goes to `refused` and
// the form stays with everything typed.
//
//   co_await openSaveDialog(new ReminderForm(record, categories, send, refused, window()));

#include "core/frames/save_dialog.h"
#include "modules/reminder/reminder_page.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class ReminderForm : public SaveDialog {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<>(boost::json::object body, std::optional<qint64> id)>;
    using Refused = std::function<void(const QString &message)>;

    // `record` is the reminder edited, none for a new one; `categories` ("id", "name") the
    // category choices.
    ReminderForm(std::optional<boost::json::object> record, QList<boost::json::object> categories,
                 Send send, Refused refused, QWidget *parent);

    // What "Lưu" sends: the fields as they stand.
    boost::json::object request() const;

private:
    // What the fields show first that the form does not keep itself.
    struct Starting {
        QString eventDate;
        ReminderPage::LunarFields lunar;
        QString interval;
        bool active = true;
    };

    Starting _read(const boost::json::object &row, bool editing);
    void _layOut(const boost::json::object &row, const Starting &start,
                 const QList<boost::json::object> &categories);
    void _showCalendar();
    void _showInterval();

    Send _send;
    QLineEdit *_title = nullptr;
    QPlainTextEdit *_description = nullptr;
    QLineEdit *_eventDate = nullptr;
    QLineEdit *_lunarDay = nullptr;
    QLineEdit *_lunarMonth = nullptr;
    QLineEdit *_lunarYear = nullptr;
    QLineEdit *_interval = nullptr;
    QPlainTextEdit *_recipients = nullptr;
    QCheckBox *_active = nullptr;
    QWidget *_solarRow = nullptr;
    QWidget *_lunarRow = nullptr;
    QWidget *_intervalRow = nullptr;
    std::optional<qint64> _category;
    QString _calendar = QStringLiteral("solar");
    QString _repeat = QStringLiteral("yearly");
    QStringList _leadTimes;
    QStringList _channels;
    boost::json::value _priority = 2;
};
