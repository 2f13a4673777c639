#pragma once

// The frame of every CRM form dialog: the dialog frame (SavingDialog) with the fields scrolling
// above "Hủy" and "Lưu". While its save runs, Escape, the window's close button and "Hủy"
// change nothing, so a save that succeeds always reaches the opener.
//
//   // in the form's constructor; a check in _save throws ApiException with its message
//   setUpFrame(content, 640, u"companyForm"_s, [this] { return _save(); });
//   const DialogEnd end = co_await openCrmForm(new CompanyForm(repo, company, context));
//   if (end.changedServer()) reload();   // also after a save that may have been done

#include "core/frames/saving_dialog.h"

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
    // `prefix` + "Cancel" / "Save"); "Lưu" (and Enter) runs `save` as the dialog frame's save.
    void setUpFrame(QWidget *content, int width, const QString &prefix, Save save);
    WebButton *cancelButton() const { return _cancel; }
    WebButton *saveButton() const { return _save; }

private:
    WebButton *_cancel = nullptr;
    WebButton *_save = nullptr;
};

// Opens `form` window-modally and yields how it closed: saved, closed, or after a save that may
// have been done. The form is deleted afterwards.
QCoro::Task<DialogEnd> openCrmForm(CrmFormDialog *form);
