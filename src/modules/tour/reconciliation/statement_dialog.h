#pragma once

// The lines of one imported OTA statement, each with the booking the server matched and the
// result of the match. It loads once when it opens.

#include "core/frames/saving_dialog.h"

#include <QList>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class AnswerFrame;
class TourRepository;
class WebTable;

// The dialog "statementDialog" with the table "statementLines" (or the load's failure with
// "Thử lại") and the button "statementClose".
class StatementDialog : public SavingDialog {
    Q_OBJECT
public:
    StatementDialog(TourRepository &repo, qint64 statementId, QWidget *parent = nullptr);
    ~StatementDialog() override;

    // Shows a statement answer (or its "data" object): the title's file name and the lines.
    void _apply(const boost::json::object &answer);
    // The result badge of a line's match status.
    static QString _badgeLabel(const QString &status);

    WebTable *table() const { return _table; }

private:
    TourRepository *_repo;
    qint64 _id;
    std::optional<boost::json::object> _statement;
    WebTable *_table = nullptr;
    AnswerFrame *_frame = nullptr;
};

// Opens the statement dialog over `context` and waits until it is closed.
QCoro::Task<> showStatementDialog(QWidget *context, TourRepository &repo, qint64 statementId);
