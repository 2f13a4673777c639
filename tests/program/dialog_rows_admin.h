/*
 * Builds the rows that drive the dialogs of the administration pages. In a row, the opening
 * function runs first: it scripts GET answers on p.server, shows a page and presses the button
 * that brings up the dialog, except for the ticket's sheet, which is constructed directly. The
 * fill function then finds the inputs by object name, types into them and leaves the focus where
 * Enter can submit. The method and path name the write that should follow, so an id in a scripted
 * answer has to agree with the id in its row's path.
 */
#pragma once

// The dialogs of the administration pages in the dialog table.

#include "dialog_rows.h"

#include "core/base/async.h"
#include "core/frames/dialog_wait.h"
#include "modules/affiliate/affiliate_page.h"
#include "modules/apiadmin/api_admin_page.h"
#include "modules/doc/doc_page.h"
#include "modules/feedback/feedback_page.h"
#include "modules/reminder/reminder_page.h"
#include "modules/settings/settings_page.h"
#include "modules/termpages/term_pages_page.h"
#include "modules/ticket/ticket_page.h"
#include "modules/ticket/ticket_sheet.h"

#include <QCheckBox>
#include <QPlainTextEdit>

namespace programtest {

using namespace Qt::StringLiterals;

// Returns a new vector on each call. The lambdas capture nothing, so a row works with whichever
// Program is passed to it. Object names are not unique between rows: categoryDialog serves both
// reminders and documentation, and staffDialog both the staff page and the ticket departments. A
// row is therefore told apart by its name and path, not by its dialog.
inline std::vector<DialogRow> adminDialogRows()
{
    // The braces fill DialogRow by position: name, dialog, open, fill, method, path, then the
    // optional members. A row that stops after the path keeps the defaults, an answer of id 41 and
    // four false flags. Setting a later flag means writing out the members before it, and
    // reordering the struct would shift the values here.
    return {
        {"API: Tạo token", u"tokenForm"_s,
         [](Program &p) {
             // Scripted before the page is shown, so the answer is already there if the page loads
             // its list on opening. The same path serves the later write; the method tells the two
             // apart.
             p.server.on("GET", u"/api/v1/api/tokens"_s, Reply::ok(json::array{}));
             p.showPage(new ApiAdminPage(Program::everyRight({u"api.tokens.create"_s}),
                                         u"admin/api"_s, p.repos.apiAdmin, 1));
             p.press(u"addTokenButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"tokenName"_s, u"Kết nối OTA"_s); }, "POST",
         u"/api/v1/api/tokens"_s},
        {"tickets: Thêm phòng ban", u"departmentDialog"_s,
         [](Program &p) {
             // This answer is an object with three keys, not a bare list. The staff row further
             // down scripts the same path with a department and a person in it.
             p.server.on("GET", u"/api/v1/ticket/departments"_s,
                         Reply::ok(json::object{{"departments", json::array{}},
                                                {"staff_list", json::array{}},
                                                {"assigned", json::object{}}}));
             // The last argument goes with the button pressed next. In the ticket rows 1 goes with
             // addTicketButton, 2 with addDepartment and deptStaff, 3 with addLookup and 6 with
             // addPredefined; change the two together.
             p.showPage(new TicketPage(Program::everyRight({u"ticket.departments.manage"_s}),
                                       u"admin/ticket"_s, p.repos.ticket, 2));
             p.press(u"addDepartment"_s);
         },
         [](QDialog *d) { typeIn(d, u"deptName"_s, u"Buồng phòng"_s); }, "POST",
         u"/api/v1/ticket/departments"_s},
        {"tickets: Tạo ticket", u"ticketForm"_s,
         [](Program &p) {
             // A paged answer: the rows sit under data, with lastPage beside them, unlike the
             // plain arrays for services and priorities.
             p.server.on("GET", u"/api/v1/ticket/tickets"_s,
                         Reply::ok(json::object{{"data", json::array{}}, {"lastPage", 1}}));
             p.server.on("GET", u"/api/v1/ticket/services"_s, Reply::ok(json::array{}));
             p.server.on("GET", u"/api/v1/ticket/priorities"_s, Reply::ok(json::array{}));
             // An empty object here, without the three keys the departments rows give; this row
             // only types a subject and chooses no department.
             p.server.on("GET", u"/api/v1/ticket/departments"_s, Reply::ok(json::object{}));
             p.showPage(new TicketPage(Program::everyRight({u"ticket.tickets.create"_s}),
                                       u"admin/ticket"_s, p.repos.ticket, 1));
             p.press(u"addTicketButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"formSubject"_s, u"Hóa đơn VAT"_s); }, "POST",
         u"/api/v1/ticket/tickets"_s},
        {"tickets: Thêm mức ưu tiên", u"lookupDialog"_s,
         [](Program &p) {
             // The dialog's object name, lookupDialog, does not mention priorities; the page
             // argument 3 and the path are what tie this row to them.
             p.server.on("GET", u"/api/v1/ticket/priorities"_s, Reply::ok(json::array{}));
             p.showPage(new TicketPage(Program::everyRight({u"ticket.priorities.manage"_s}),
                                       u"admin/ticket"_s, p.repos.ticket, 3));
             p.press(u"addLookup"_s);
         },
         [](QDialog *d) { typeIn(d, u"lookupName"_s, u"Gấp"_s); }, "POST",
         u"/api/v1/ticket/priorities"_s},
        {"tickets: Thêm câu trả lời mẫu", u"predefinedDialog"_s,
         [](Program &p) {
             p.server.on("GET", u"/api/v1/ticket/predefined"_s, Reply::ok(json::array{}));
             p.showPage(new TicketPage(Program::everyRight({u"ticket.settings.manage"_s}),
                                       u"admin/ticket"_s, p.repos.ticket, 6));
             p.press(u"addPredefined"_s);
         },
         [](QDialog *d) { typeIn(d, u"predefinedName"_s, u"Chào khách"_s); }, "POST",
         u"/api/v1/ticket/predefined"_s},
        {"reminders: Thêm lịch nhắc", u"reminderDialog"_s,
         [](Program &p) {
             p.server.on("GET", u"/api/v1/reminder/reminders"_s, Reply::ok(json::array{}));
             // Categories are scripted beside the reminders although the fill picks none and types
             // only the title.
             p.server.on("GET", u"/api/v1/reminder/categories"_s, Reply::ok(json::array{}));
             p.showPage(new ReminderPage(Program::everyRight({u"reminder.reminders.create"_s}),
                                         u"admin/reminder"_s, p.repos.reminder, 1));
             p.press(u"addReminder"_s);
         },
         [](QDialog *d) { typeIn(d, u"formTitle"_s, u"Gia hạn giấy phép"_s); }, "POST",
         u"/api/v1/reminder/reminders"_s},
        {"reminders: Thêm danh mục", u"categoryDialog"_s,
         [](Program &p) {
             p.server.on("GET", u"/api/v1/reminder/categories"_s, Reply::ok(json::array{}));
             // The same right as in the reminder row above, with 2 in place of 1 as the last
             // argument to go with addCategory.
             p.showPage(new ReminderPage(Program::everyRight({u"reminder.reminders.create"_s}),
                                         u"admin/reminder"_s, p.repos.reminder, 2));
             p.press(u"addCategory"_s);
         },
         [](QDialog *d) { typeIn(d, u"categoryName"_s, u"Lễ hội"_s); }, "POST",
         u"/api/v1/reminder/categories"_s},
        {"documentation: Thêm danh mục", u"categoryDialog"_s,
         [](Program &p) {
             p.server.on("GET", u"/api/v1/doc/categories"_s, Reply::ok(json::array{}));
             p.showPage(new DocPage(Program::everyRight({u"doc.categories.manage"_s}),
                                    u"admin/doc"_s, p.repos.doc, 2));
             p.press(u"addCategory"_s);
         },
         [](QDialog *d) { typeIn(d, u"categoryName"_s, u"Kế toán"_s); }, "POST",
         u"/api/v1/doc/categories"_s},
        {"documentation: Thêm bài viết", u"articleDialog"_s,
         [](Program &p) {
             p.server.on("GET", u"/api/v1/doc/articles"_s, Reply::ok(json::array{}));
             // One category exists here, where the category row above starts from an empty list.
             // The fill leaves the choice of category alone and types only the title.
             p.server.on("GET", u"/api/v1/doc/categories"_s,
                         Reply::ok(json::array{json::object{{"id", 1}, {"name", "Lễ tân"}}}));
             // Two rights are passed, viewing as well as creating, where the category row needs
             // just the one for managing.
             p.showPage(new DocPage(
                 Program::everyRight({u"doc.articles.view"_s, u"doc.articles.create"_s}),
                 u"admin/doc"_s, p.repos.doc, 3));
             p.press(u"addArticle"_s);
         },
         [](QDialog *d) { typeIn(d, u"articleTitle"_s, u"Dọn phòng"_s); }, "POST",
         u"/api/v1/doc/articles"_s},
        {"feedback: Gửi góp ý mới", u"feedbackForm"_s,
         [](Program &p) {
             p.server.on("GET", u"/api/v1/feedback"_s, Reply::ok(json::array{}));
             p.server.on("GET", u"/api/v1/feedback/modules"_s, Reply::ok(json::array{}));
             p.showPage(new FeedbackPage(u"admin/feedback"_s, p.repos.feedback));
             p.press(u"newFeedback"_s);
         },
         [](QDialog *d) {
             // The message is filled before the subject on purpose. It is a multi-line field,
             // where Enter makes a new line, so the focus has to end in the one-line subject for
             // Enter to submit. typeIn only finds a QLineEdit, hence the separate lookup here.
             QPlainTextEdit *message = nullptr;
             // The assignment sits inside the condition, so findChild runs again on each attempt
             // until the field exists or the wait runs out.
             QTRY_VERIFY((message = d->findChild<QPlainTextEdit *>(u"feedbackMessage"_s)));
             message->setFocus();
             typeKeys(message, u"Nút lưu bị che"_s);
             typeIn(d, u"feedbackSubject"_s, u"Lịch phòng"_s);
         },
         "POST", u"/api/v1/feedback"_s},
        {"referral programme: Thêm khách giới thiệu", u"leadDialog"_s,
         [](Program &p) {
             // The partner is answered as active and without referrals, so the lead is added from
             // an empty list.
             p.server.on("GET", u"/api/v1/affiliate/program"_s,
                         Reply::ok(json::object{{"partner", json::object{{"status", "active"}}},
                                                {"referrals", json::array{}}}));
             p.showPage(new AffiliatePage(Program::everyRight({u"affiliate.leads.create"_s}),
                                          u"admin/affiliate"_s, p.repos.affiliate, 1));
             p.press(u"addLead"_s);
         },
         [](QDialog *d) { typeIn(d, u"leadName"_s, u"Khách sạn Hoa Sen"_s); }, "POST",
         u"/api/v1/affiliate/leads"_s},
        {"staff: Thêm nhân viên", u"staffDialog"_s,
         [](Program &p) {
             // The role's name has to equal the label the fill chooses, "Lễ tân", because chooseIn
             // selects by text and not by id 2.
             p.server.on("GET", u"/api/v1/settings/staff"_s,
                         Reply::ok(json::object{
                             {"users", json::array{}},
                             {"roles", json::array{json::object{{"id", 2}, {"name", "Lễ tân"}}}}}));
             p.showPage(new SettingsPage(Program::everyRight({u"core.staff.manage"_s}), u"staff"_s,
                                         p.repos.settings));
             p.press(u"staffAdd"_s);
         },
         [](QDialog *d) {
             // The combo box comes first and the two text lines after it, so the focus ends in
             // staffName, a one-line field.
             chooseIn(d, u"staffRole"_s, u"Lễ tân"_s);
             typeIn(d, u"staffEmail"_s, u"minh@senvang.vn"_s);
             typeIn(d, u"staffName"_s, u"Trần Văn Minh"_s);
         },
         "POST", u"/api/v1/settings/staff"_s},
        {"languages: Thêm ngôn ngữ", u"langDialog"_s,
         [](Program &p) {
             // The available languages map the code fr to "Français", the same text the fill types
             // into langNameField.
             p.server.on("GET", u"/api/v1/settings/languages"_s,
                         Reply::ok(json::object{{"languages", json::array{}},
                                                {"available", json::object{{"fr", "Français"}}}}));
             p.showPage(new SettingsPage(Program::everyRight({u"core.settings.manage"_s}),
                                         u"languages"_s, p.repos.settings));
             p.press(u"langAdd"_s);
         },
         [](QDialog *d) { typeIn(d, u"langNameField"_s, u"Français"_s); }, "POST",
         u"/api/v1/settings/languages"_s},
        {"content pages: Thêm trang", u"termPageDialog"_s,
         [](Program &p) {
             // Two GET paths are scripted, the page list as an array and the visibility as an
             // object.
             p.server.on("GET", u"/api/v1/term-pages"_s, Reply::ok(json::array{}));
             p.server.on("GET", u"/api/v1/term-pages/visibility"_s, Reply::ok(json::object{}));
             p.showPage(new TermPagesPage(
                 Program::everyRight({u"termpages.pages.view"_s, u"termpages.pages.manage"_s}),
                 u"admin/term-pages"_s, p.repos.termPages));
             p.press(u"addTermPage"_s);
         },
         [](QDialog *d) { typeIn(d, u"termPageTitle"_s, u"Chính sách hủy phòng"_s); }, "POST",
         u"/api/v1/term-pages"_s},
        {"tickets: Nhân viên phòng ban", u"staffDialog"_s,
         [](Program &p) {
             // Department 1 gives the 1 in the write's path. With one person in staff_list there
             // is one candidate for staffCheck, and assigned is empty so that nobody is ticked
             // beforehand. The row ends with editsInPlace set: although it is a POST, it replaces
             // the department's staff in place, so after a lost answer the form is expected to
             // stay open. The default answer is written out only to reach that flag.
             p.server.on(
                 "GET", u"/api/v1/ticket/departments"_s,
                 Reply::ok(json::object{
                     {"departments", json::array{json::object{{"id", 1}, {"name", "Lễ tân"}}}},
                     {"staff_list", json::array{json::object{{"id", 5}, {"name", "Lan"}}}},
                     {"assigned", json::object{}}}));
             p.showPage(new TicketPage(Program::everyRight({u"ticket.departments.manage"_s}),
                                       u"admin/ticket"_s, p.repos.ticket, 2));
             p.press(u"deptStaff"_s);
         },
         [](QDialog *d) {
             QCheckBox *lan = nullptr;
             QTRY_VERIFY((lan = d->findChild<QCheckBox *>(u"staffCheck"_s)));
             lan->setFocus();
             // Space toggles the box, so this depends on it starting unchecked; a person already
             // assigned would be unticked and the check below would fail.
             QTest::keyClick(lan, Qt::Key_Space);
             QTRY_VERIFY(lan->isChecked());
         },
         "POST", u"/api/v1/ticket/departments/1/staff"_s, json::object{{"id", 41}}, false, false,
         true},
        {"tickets: the ticket's sheet (Trả lời)", u"ticketSheet"_s,
         [](Program &p) {
             // One object serves twice, as the server's answer and as the sheet's starting data.
             // Its ticket id, 4, recurs in the GET path, in the constructor's argument and in the
             // reply path.
             json::object answer{
                 {"ticket", json::object{{"id", 4},
                                         {"subject", "Hóa đơn VAT"},
                                         {"status_id", 1},
                                         {"name", "Lê Văn Hùng"},
                                         {"email", "hung@example.vn"},
                                         {"message", "Xin xuất hóa đơn đỏ."}}},
                 {"replies", json::array{}},
                 {"statuses", json::array{json::object{{"id", 1}, {"name", "Mở"}},
                                          json::object{{"id", 2}, {"name", "Đã xong"}}}}};
             // The ticket, as the sheet loads it again.
             p.server.on("GET", u"/api/v1/ticket/tickets/4"_s, Reply::ok(answer));
             // The answer is moved only here, after the server's script has used it; swapping the
             // two statements would script a moved-from object. No page or button is involved: the
             // sheet is given p.window as its parent.
             runDetached(ended(
                 openAndWait(new TicketSheet(p.repos.ticket, 4, std::move(answer),
                                             {.canEdit = true, .canReply = true}, &p.window))));
         },
         [](QDialog *d) {
             // This fill ends on a button, not in a one-line field, so the reply text is complete
             // before Enter is pressed.
             QPlainTextEdit *reply = nullptr;
             QTRY_VERIFY((reply = d->findChild<QPlainTextEdit *>(u"sheetReplyText"_s)));
             reply->setFocus();
             typeKeys(reply, u"Đã gửi hóa đơn qua email."_s);
             // Enter in the reply box makes a new line; only the button sends, Enter on it too.
             d->findChild<QWidget *>(u"sheetSend"_s)->setFocus();
         },
         "POST", u"/api/v1/ticket/tickets/4/reply"_s},
    };
}

} // namespace programtest
