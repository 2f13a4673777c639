#pragma once

// The read-only date field of the CRM's forms: a click, Enter or Space asks for a pick; while it
// holds text its trailing button empties it, while empty a calendar icon asks for a pick too.
// It also reads the text a date field may hold back into a date and time.
//
//   _due = new CrmDateField(label, [this] { runDetached(_pickDue(), {}, &_life); });
//   const QDateTime start = crmFieldDateTime(_due->text()).value_or(localNow());

#include <QDateTime>
#include <QLineEdit>
#include <functional>
#include <optional>

class QAction;

class CrmDateField : public QLineEdit {
    Q_OBJECT
public:
    CrmDateField(const QString &label, std::function<void()> onPick, QWidget *parent = nullptr);

    void setOnPick(std::function<void()> onPick) { _onPick = std::move(onPick); }

    // The trailing button: "crmDateClear" while the field holds text, else "crmDatePick".
    QAction *trailingAction() const { return _action; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void _refresh();
    void _trailing();

    std::function<void()> _onPick;
    QAction *_action = nullptr;
};

// A date alone ("2025-03-07") or a date with a time after a blank or "T" ("2025-03-07 09:05",
// "2025-03-07T09:05:33"); none when the text reads as neither.
std::optional<QDateTime> crmFieldDateTime(const QString &text);

// The first and last dates the CRM's date pickers offer.
QDate crmPickerFirstDate();
QDate crmPickerLastDate();
