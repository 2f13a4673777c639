#pragma once

// The edit dialogs of the service catalogue. Both stay open under the notice when the check or
// the server refuses the save, and close only after a save that succeeded.
//
//   auto *dialog = new ServiceItemDialog(item, categories, window());
//   dialog->setSave([=] { return save(dialog->requestBody()); }, refused);

#include "core/frames/save_dialog.h"

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>

class QLineEdit;
class QVBoxLayout;

// "Sửa danh mục": the name ("categoryName") and the sort order ("categorySort").
class ServiceCategoryDialog : public SaveDialog {
    Q_OBJECT
public:
    ServiceCategoryDialog(const boost::json::object &category, QWidget *parent);

    // "name" trimmed, "sort_order" a whole number or 0.
    boost::json::object requestBody() const;

private:
    QLineEdit *_name;
    QLineEdit *_sort;
};

// "Sửa dịch vụ": category ("itemCategory"), name ("itemName"), price ("itemPrice"), unit
// ("itemUnit") and, with the free unit chosen, its text ("itemFreeUnit").
class ServiceItemDialog : public SaveDialog {
    Q_OBJECT
public:
    ServiceItemDialog(const boost::json::object &item, QList<boost::json::object> categories,
                      QWidget *parent);

    // The body from the fields; none when the price is not a valid one.
    std::optional<boost::json::object> requestBody() const;

private:
    void _redraw();

    QList<boost::json::object> _categories;
    std::optional<qint64> _categoryId;
    QString _unit;
    QLineEdit *_name;
    QLineEdit *_price;
    QLineEdit *_freeUnit;
    boost::json::value _loadedPrice; // sent back while the price text is unchanged
};
