#pragma once

// The frame of every CRM form dialog: while its save runs, Escape, the window's close button
// and "Hủy" change nothing, so a save that succeeds always reaches the opener.
//
//   class CompanyForm : public CrmFormDialog { ... setSaving(true); ... accept(); };
//   const bool saved = co_await openCrmForm(new CompanyForm(repo, company, context));

#include <QDialog>
#include <qcoro/qcorotask.h>

class CrmFormDialog : public QDialog {
    Q_OBJECT
public:
    explicit CrmFormDialog(QWidget *parent = nullptr) : QDialog(parent) {}

    bool saving() const { return _saving; }
    void reject() override;

protected:
    // Marks the save as running; the subclass disables its buttons in savingChanged.
    void setSaving(bool saving);
    virtual void savingChanged(bool) {}

private:
    bool _saving = false;
};

// Opens `form` window-modally and yields true exactly when it closed accepted (saved). The
// form is deleted afterwards; when its parent goes first the wait yields false.
QCoro::Task<bool> openCrmForm(CrmFormDialog *form);
