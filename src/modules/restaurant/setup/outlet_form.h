#pragma once

// The inline form beside the outlets list: adds an outlet, or edits the one handed to
// loadExisting. Its own check (a name and a hotel) shows its message inside and sends nothing;
// otherwise it hands the body to the page's save callback and resets when that answers yes.
// The save runs through the page's action runner, so a second press sends nothing until the
// save and the reload it awaits answered.
//
//   auto *form = new OutletForm(hotels, [this](qint64 id, json::object body) {
//       return _save(id, std::move(body));                  // yields whether it was saved
//   }, _actions);
//   form->loadExisting(outlet);                             // from a row's edit button

#include <QList>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class ActionRunner;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class WebButton;
class WebCard;
template<typename T>
class FormDropdown;

class OutletForm : public QWidget {
    Q_OBJECT
public:
    using SaveCallback = std::function<QCoro::Task<bool>(qint64 id, boost::json::object body)>;

    OutletForm(QList<boost::json::object> hotels, SaveCallback save, ActionRunner *actions,
               QWidget *parent = nullptr);
    ~OutletForm() override;

    // Edit mode for `outlet`; the message stays as it was.
    void loadExisting(const boost::json::object &outlet);
    // Back to a new outlet with the start values and no message.
    void _reset();
    // The hotels offered after a reload; the chosen hotel id stays.
    void setHotels(QList<boost::json::object> hotels);

    qint64 editingId() const { return _editingId; }
    qint64 hotelId() const { return _hotelId; }
    bool active() const { return _active; }
    QString message() const { return _message; }
    bool saving() const;

private:
    QCoro::Task<> _submit();
    void _redraw();

    std::shared_ptr<void> _alive = std::make_shared<int>(0);
    QList<boost::json::object> _hotels;
    SaveCallback _save;
    ActionRunner *_actions;
    qint64 _editingId = 0;
    qint64 _hotelId = 0;
    bool _active = true;
    QString _message;

    WebCard *_card = nullptr;
    QLabel *_title = nullptr;
    QLabel *_messageLabel = nullptr;
    QLineEdit *_name = nullptr;
    FormDropdown<qint64> *_hotel = nullptr;
    QLineEdit *_code = nullptr;
    QLineEdit *_tax = nullptr;
    QLineEdit *_service = nullptr;
    QCheckBox *_activeBox = nullptr;
    WebButton *_mainAdd = nullptr;
    WebButton *_mainSave = nullptr;
    QPushButton *_cancelEdit = nullptr;
};
