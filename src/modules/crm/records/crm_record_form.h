#pragma once

// The frame of the CRM's record form dialogs (projects, goals, surveys): "Hủy" and "Lưu" under
// a scrolling content area, read-only date fields that open the date picker, figure fields,
// and the save that closes the dialog with the server's answer. A refused save keeps
// everything typed and shows why.
//
//   class GoalForm : public CrmRecordForm {
//       QCoro::Task<boost::json::object> write() override { return repo().createGoal(body()); }
//   };   // its constructor ends with setUpForm(content, 640, u"goalForm"_s)
//   const RecordFormEnd end = co_await openRecordForm(new GoalForm(...));
//   if (end.end.changedServer()) reload();   // also after a save that may have been done

#include "core/base/async.h"
#include "modules/crm/crm_form_dialog.h"
#include "modules/crm/records/record_form_end.h"

#include <QDate>
#include <QLineEdit>
#include <QString>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;

// A typed figure. A figure loaded from the server shows its shortest decimal text with ".0" on
// whole values and, while that text stays untouched, reads back exactly as loaded; typed text
// is read by the money routine ("1.500.000" and "1,500,000" are 1500000, "1,5" is 1.5).
class CrmFigureField : public QLineEdit {
    Q_OBJECT
public:
    explicit CrmFigureField(std::optional<double> loaded, QWidget *parent = nullptr);

    // None when blank or unreadable.
    std::optional<double> figure() const;

private:
    std::optional<double> _loaded;
    QString _shown;
};

class CrmRecordForm : public CrmFormDialog {
    Q_OBJECT
public:
    CrmRecordForm(CrmRepository &repo, QWidget *parent);
    ~CrmRecordForm() override;

    // The server's answer to the save; none until it saved.
    const std::optional<boost::json::object> &result() const { return *_result; }
    // The same, readable after the dialog went.
    std::shared_ptr<const std::optional<boost::json::object>> resultMark() const { return _result; }

    // Today's local date as "YYYY-MM-DD".
    static QString _today();
    // The first ten characters of an ISO date or date-time as a date; invalid otherwise.
    static QDate fieldDate(const QString &text);

protected:
    // Makes `field` a read-only date field with a calendar icon that opens the picker; it can
    // be replaced but not cleared. Yields the labelled field.
    QWidget *_dateField(const QString &label, QLineEdit *field);
    QCoro::Task<> _pickDate(QLineEdit *field);
    // Lays the form out under `prefix` (CrmFormDialog::setUpFrame); "Lưu" and Enter run the
    // frame's save of write(), and on success the dialog closes with its answer.
    void setUpForm(QWidget *content, int width, const QString &prefix);
    // The save's request, made from what is typed. A check that refuses it throws ApiException
    // with its message: the dialog shows it and keeps everything typed.
    virtual QCoro::Task<boost::json::object> write() = 0;
    // Runs a task of this dialog (a picker); a failure of any kind becomes a notice.
    void run(QCoro::Task<> task);

    CrmRepository &repo() const { return *_repo; }

    PageLifetime _life;

private:
    CrmRepository *_repo;
    // Shared with the save: it may answer after the dialog went.
    std::shared_ptr<std::optional<boost::json::object>> _result =
        std::make_shared<std::optional<boost::json::object>>();
};

// Opens `form` window-modally; yields how it closed and its server answer when it saved (none
// after Hủy, Escape, its window gone, or a save that may have been done). The form is deleted
// afterwards.
QCoro::Task<RecordFormEnd> openRecordForm(CrmRecordForm *form);
