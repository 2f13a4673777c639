#pragma once

// The frame of every CRM form dialog: while its save runs, Escape, the window's close button
// and "Hủy" change nothing, so a save that succeeds always reaches the opener.
//
//   class CompanyForm : public CrmFormDialog { ... setSaving(true); ... accept(); };
//   const bool saved = co_await openCrmForm(new CompanyForm(repo, company, context));

#include <QDialog>
#include <boost/json/object.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class WebButton;

class CrmFormDialog : public QDialog {
    Q_OBJECT
public:
    explicit CrmFormDialog(QWidget *parent = nullptr) : QDialog(parent) {}

    bool saving() const { return _saving; }
    void reject() override;

protected:
    // Lays the dialog out: `content` scrolling, `width` wide, above "Hủy" and "Lưu" (named
    // `prefix` + "Cancel" / "Save"); "Lưu" runs `onSave`.
    void setUpFrame(QWidget *content, int width, const QString &prefix,
                    std::function<void()> onSave);
    WebButton *cancelButton() const { return _cancel; }
    WebButton *saveButton() const { return _save; }

    // Awaits the save request `write` with saving set; a refusal shows the server's message
    // and clears saving. None when refused or when the form behind `alive` went meanwhile.
    QCoro::Task<std::optional<boost::json::object>>
    saveWith(std::weak_ptr<void> alive, QCoro::Task<boost::json::object> write);

    // Marks the save as running; savingChanged disables "Hủy" and "Lưu" meanwhile.
    void setSaving(bool saving);
    virtual void savingChanged(bool saving);

private:
    bool _saving = false;
    WebButton *_cancel = nullptr;
    WebButton *_save = nullptr;
};

// Opens `form` window-modally and yields true exactly when it closed accepted (saved). The
// form is deleted afterwards; when its parent goes first the wait yields false.
QCoro::Task<bool> openCrmForm(CrmFormDialog *form);
