#pragma once

// The form of one stock document, for every type: the header (stores, supplier, dates, reason,
// note) and the lines (item, quantity and, for orders and receipts, unit, price, lot and
// expiry). The server prepares it and checks it: the form sends everything it holds, fields it
// does not show with the values they were loaded with. A refused save keeps the dialog open
// with the server's message; a save that went through closes it as accepted. A save that may
// have been done without a readable answer says so and offers neither save again; closing the
// dialog then has its opener load the list again. Enter saves a draft; "Lưu & hoàn tất" cannot
// be undone and asks first.
//
//   if (co_await openSavingDialog(new DocumentFormDialog(repo, formData, editId, ...))) ...

#include "core/frames/scrim_dialog.h"

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class RestaurantRepository;
class WebButton;

class DocumentFormDialog : public ScrimDialog {
    Q_OBJECT
public:
    // `data` is the form data (`doc`, `outlets`, `suppliers`, `items`, `stock`, `lines`);
    // `editId` is set only when an existing document is edited; `approve` is the right to
    // complete a document as it is saved.
    DocumentFormDialog(RestaurantRepository &repo, boost::json::object data,
                       std::optional<qint64> editId, const QString &typeLabel, bool approve,
                       QWidget *context);
    ~DocumentFormDialog() override;

    // Sends the form; "Lưu nháp" without completing, "Lưu & hoàn tất" with it (after a yes).
    void submit(bool completeNow = false);
    // The body a save would send now.
    boost::json::object body(bool completeNow) const;

protected:
    void savingChanged(bool saving) override;

private:
    // A text the form may or may not show: its field when shown, else the loaded value.
    struct Text {
        QLineEdit *edit = nullptr;
        QString loaded;
        QString value() const;
    };
    struct Line {
        qint64 itemId = 0;
        QString unit;
        Text qty;
        Text price;
        Text lot;
        Text expiry;
        QWidget *row = nullptr;
    };

    QWidget *_headerFields();
    QWidget *_linesHeading();
    void _addLine(const boost::json::object &source);
    void _removeLine(const Line *line);
    QCoro::Task<> _askAndComplete();
    QCoro::Task<> _send();
    QCoro::Task<> _loadCountTemplate();
    void _showError(const QString &message);
    // What the frame tells of a save that did not go through.
    void _saveFailed(const QString &message);
    bool _hasLineDetails() const;

    RestaurantRepository *_repo;
    boost::json::object _data;
    std::optional<qint64> _editId;
    QString _type;
    qint64 _store = 0;
    qint64 _targetStore = 0;
    qint64 _supplier = 0;
    Text _date;
    Text _expected;
    Text _invoice;
    Text _reason;
    Text _note;
    // The item drop-down of every line: id and "{name} — tồn {stock}".
    QList<std::pair<qint64, QString>> _itemChoices;
    QList<std::shared_ptr<Line>> _lines;
    QVBoxLayout *_linesColumn = nullptr;
    QLabel *_error = nullptr;
    QPushButton *_no = nullptr;
    QPushButton *_loadStock = nullptr;
    QPushButton *_addLineButton = nullptr;
    WebButton *_draft = nullptr;
    WebButton *_complete = nullptr;
    bool _completeNow = false;
    bool _loadingTemplate = false;
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
};
