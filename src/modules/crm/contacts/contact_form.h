#pragma once

// The contact form: a dialog that creates a contact person (no `contact`) or edits the given
// one; its company is chosen in the company picker, which offers to create the typed company
// only with `canCreateCompany`.
//
//   if (co_await changedServer(showContactForm(this, repo, canCreate, {}, company)))
//       reload();

#include "core/frames/dialog_end.h"

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

// How the form closed (saved, may have been saved, closed). `presetCompany` ({"id", "name"}) is the
// company a new contact starts with. The dialog "contactForm" holds "contactCompany", the fields
// "contact_<key>", "contactPrimary", "contactActive", "contactFormCancel" and "contactFormSave".
QCoro::Task<DialogEnd>
showContactForm(QWidget *context, CrmRepository &repo, bool canCreateCompany,
                std::optional<boost::json::object> contact = std::nullopt,
                std::optional<boost::json::object> presetCompany = std::nullopt);
