#pragma once

// The full-window form that creates a hotel or edits one of the tenant's own, on the form page
// frame (pushFormPage).

#include "core/base/async.h"
#include "core/frames/form_page.h"

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class PmsRepository;
class QLineEdit;
class QPlainTextEdit;

class HotelFormPage : public FormPage {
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
};
