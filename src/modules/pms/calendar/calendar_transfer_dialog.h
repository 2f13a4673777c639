#pragma once

// Picks the room a booking moves to: free rooms selectable, occupied ones shown greyed.
// "Chuyển" runs the dialog's save with selected() holding the chosen entry; without a save it
// is accepted.

#include "core/frames/saving_dialog.h"

#include <boost/json/object.hpp>
#include <optional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

class CalendarTransferDialog : public SavingDialog {
    Q_OBJECT
public:
    CalendarTransferDialog(const boost::json::object &booking, QList<boost::json::object> rooms,
                           QWidget *parent = nullptr);

    const std::optional<boost::json::object> &selected() const { return _selected; }

private:
    void _rebuild();
    void _group(const QString &caption, const QList<boost::json::object> &entries, bool selectable);

    QList<boost::json::object> _rooms;
    QString _search;
    std::optional<boost::json::object> _selected;
    QLineEdit *_searchField;
    QWidget *_list = nullptr;
    QVBoxLayout *_listLayout = nullptr;
    QVBoxLayout *_body;
    QPushButton *_ok;
};
