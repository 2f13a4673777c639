#pragma once

// The small dialog that asks for one line of a booking (a charge item, a passenger): text
// fields under a title, "Hủy" and "Lưu", which runs the save the caller gives it (reading the
// texts) while the dialog stays open; a refusal keeps what was typed.
//
//   auto *d = new LineDialog(u"bookingItemDialog"_s, title);
//   d->addRow({{u"itemQuantity"_s, quantityLabel, u"1"_s, true}, {...}});
//   d->setSave([d] { ... d->text(u"itemQuantity"_s) ... });
//   if (co_await openSavingDialog(d)) ...

#include "core/frames/saving_dialog.h"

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

class LineDialog : public SavingDialog {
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
