#pragma once

// The full-window form that creates a hotel or edits one of the tenant's own. Pushed with
// pushPage; closes with true after a save, false from "Hủy", no result from the back arrow or
// Escape.

#include "core/async.h"

#include <QWidget>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class PmsRepository;
class QLineEdit;
class QPlainTextEdit;
struct PropertyFormButtons;

class HotelFormPage : public QWidget {
    Q_OBJECT
public:
    explicit HotelFormPage(PmsRepository &repo,
                           std::optional<boost::json::object> hotel = std::nullopt,
                           QWidget *parent = nullptr);
    ~HotelFormPage() override;

    // The body "Lưu" sends, in the server's key order.
    boost::json::object body() const;

private:
    bool _editing() const { return _hotel.has_value(); }
    QWidget *_card();
    void _startSave();
    QCoro::Task<> _save();

    PageLifetime _life;
    PmsRepository &_repo;
    std::optional<boost::json::object> _hotel;
    QLineEdit *_code;
    QLineEdit *_name;
    QLineEdit *_phone;
    QLineEdit *_email;
    QLineEdit *_stars;
    QPlainTextEdit *_address;
    QPlainTextEdit *_description;
    QLineEdit *_sortOrder;
    QPlainTextEdit *_settings;
    bool _active = true;
    std::unique_ptr<PropertyFormButtons> _buttons;
    bool _saving = false;
};
