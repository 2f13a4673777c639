#pragma once

// The dialogs of the administration pages (API, tickets) in the dialog table.

#include "dialog_rows.h"

#include "modules/apiadmin/api_admin_page.h"
#include "modules/ticket/ticket_page.h"

namespace programtest {

using namespace Qt::StringLiterals;

inline std::vector<DialogRow> adminDialogRows()
{
    return {
        {"API: Tạo token", u"tokenForm"_s,
         [](Program &p) {
             p.server.on("GET", u"/api/v1/api/tokens"_s, Reply::ok(json::array{}));
             p.showPage(new ApiAdminPage(Program::everyRight({u"api.tokens.create"_s}),
                                         u"admin/api"_s, p.repos.apiAdmin, 1));
             p.press(u"addTokenButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"tokenName"_s, u"Kết nối OTA"_s); }, "POST",
         u"/api/v1/api/tokens"_s},
        {"tickets: Thêm phòng ban", u"departmentDialog"_s,
         [](Program &p) {
             p.server.on("GET", u"/api/v1/ticket/departments"_s,
                         Reply::ok(json::object{{"departments", json::array{}},
                                                {"staff_list", json::array{}},
                                                {"assigned", json::object{}}}));
             p.showPage(new TicketPage(Program::everyRight({u"ticket.departments.manage"_s}),
                                       u"admin/ticket"_s, p.repos.ticket, 2));
             p.press(u"addDepartment"_s);
         },
         [](QDialog *d) { typeIn(d, u"deptName"_s, u"Buồng phòng"_s); }, "POST",
         u"/api/v1/ticket/departments"_s},
        {"tickets: Tạo ticket", u"ticketForm"_s,
         [](Program &p) {
             p.server.on("GET", u"/api/v1/ticket/tickets"_s,
                         Reply::ok(json::object{{"data", json::array{}}, {"lastPage", 1}}));
             p.server.on("GET", u"/api/v1/ticket/services"_s, Reply::ok(json::array{}));
             p.server.on("GET", u"/api/v1/ticket/priorities"_s, Reply::ok(json::array{}));
             p.server.on("GET", u"/api/v1/ticket/departments"_s, Reply::ok(json::object{}));
             p.showPage(new TicketPage(Program::everyRight({u"ticket.tickets.create"_s}),
                                       u"admin/ticket"_s, p.repos.ticket, 1));
             p.press(u"addTicketButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"formSubject"_s, u"Hóa đơn VAT"_s); }, "POST",
         u"/api/v1/ticket/tickets"_s},
    };
}

} // namespace programtest
