#pragma once

// The frame of every CRM form dialog: the dialog frame (SavingDialog) with the fields scrolling
// above "Hủy" and "Lưu". While its save runs, Escape, the window's close button and "Hủy"
// change nothing, so a save that succeeds always reaches the opener.
//
//   class CompanyForm : public CrmFormDialog { ... co_await saveWith(alive, write) ... accept(); };
//   const DialogEnd end = co_await openCrmForm(new CompanyForm(repo, company, context));
//   if (end.changedServer()) reload();   // also after a save that may have been done

#include "core/saving_dialog.h"

#include <boost/json/object.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class WebButton;

class CrmFormDialog : public SavingDialog {
    Q_OBJECT
public:
    explicit CrmFormDialog(QWidget *parent = nullptr) : SavingDialog(parent) {}

protected:
    // Lays the dialog out: `content` scrolling, `width` wide, above "Hủy" and "Lưu" (named
    // `prefix` + "Cancel" / "Save"); "Lưu" (and Enter) runs `onSave`.
    void setUpFrame(QWidget *content, int width, const QString &prefix,
                    std::function<void()> onSave);
    WebButton *cancelButton() const { return _cancel; }
    WebButton *saveButton() const { return _save; }

    // Awaits the save request `write` with saving set; a refusal shows the server's message
    // over the dialog and clears saving. None when refused or when the form behind `alive`
    // went meanwhile.
    QCoro::Task<std::optional<boost::json::object>>
    saveWith(std::weak_ptr<void> alive, QCoro::Task<boost::json::object> write);

private:
    WebButton *_cancel = nullptr;
    WebButton *_save = nullptr;
};

// Opens `form` window-modally and yields how it closed: saved, closed, or after a save that may
// have been done. The form is deleted afterwards.
QCoro::Task<DialogEnd> openCrmForm(CrmFormDialog *form);
