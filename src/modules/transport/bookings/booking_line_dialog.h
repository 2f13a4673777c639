#pragma once

// The small dialog that asks for one line of a booking (a charge item, a passenger): text
// fields under a title, "Hủy" and "Lưu". It sends nothing; the caller reads the texts.
//
//   auto *d = new LineDialog(u"bookingItemDialog"_s, title);
//   d->addRow({{u"itemQuantity"_s, quantityLabel, u"1"_s, true}, {...}});
//   if (co_await openOwnedDialog(d)) ... d->text(u"itemQuantity"_s)   // read before it is deleted

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

class QLineEdit;
class QVBoxLayout;

namespace transport {

struct LineField {
    QString name;
    QString label;
    QString initial;
    bool numeric = false;
};

class LineDialog : public QDialog {
    Q_OBJECT
public:
    LineDialog(const QString &name, const QString &title, QWidget *parent);

    // Fields side by side in one row.
    void addRow(const QList<LineField> &fields);
    QString text(const QString &name) const;

private:
    QVBoxLayout *_fields;
    QHash<QString, QLineEdit *> _edits;
};

} // namespace transport
