#pragma once

// The frame of a form dialog that saves before it closes: while its save runs, Escape, the
// window's close button and "Hủy" change nothing, so a save that succeeds always reaches the
// opener, and a refused one leaves everything typed in place.
//
//   class TourForm : public SavingDialog { ... setSaving(true); ... accept(); };
//   const bool saved = co_await openSavingDialog(new TourForm(repo, tour, context));

#include <QDialog>
#include <qcoro/qcorotask.h>

class SavingDialog : public QDialog {
    Q_OBJECT
public:
    explicit SavingDialog(QWidget *parent = nullptr) : QDialog(parent) {}

    bool saving() const { return _saving; }
    void reject() override;

protected:
    // Marks the save as running; the subclass disables its buttons in savingChanged.
    void setSaving(bool saving);
    virtual void savingChanged(bool) {}

private:
    bool _saving = false;
};

// Opens `dialog` window-modally and yields true exactly when it closed accepted (saved). The
// dialog is deleted afterwards; when its parent goes first the wait yields false.
QCoro::Task<bool> openSavingDialog(SavingDialog *dialog);
