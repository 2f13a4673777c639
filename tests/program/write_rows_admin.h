/*
 * Builds the table rows for the reminders, settings, tickets, API tokens, content pages, backups,
 * referral and documentation pages. A row's opener first scripts the GET answers its page reads,
 * then shows the page with the rights the write needs; the test presses the control and compares
 * what goes out with the row's method and path. Where a write path carries an id, that id comes
 * from the scripted answer, so the two have to change together. Nothing opens while the table is
 * being built: the openers run later, on the Program handed to them. Longer or shared openings sit
 * in helper functions ahead of the table.
 */
#pragma once

// The one-click writes of the administration pages in the one-write table.

#include "write_rows.h"

#include "modules/affiliate/affiliate_page.h"
#include "modules/apiadmin/api_admin_page.h"
#include "modules/backup/backup_page.h"
#include "modules/doc/doc_page.h"
#include "modules/reminder/reminder_page.h"
#include "modules/settings/settings_page.h"
#include "modules/termpages/term_pages_page.h"
#include "modules/ticket/ticket_page.h"

#include <QComboBox>
#include <QTabBar>

namespace programtest {

using namespace Qt::StringLiterals;

// The reminders list with one reminder, for one holding `right`.
inline void openReminders(Program &p, const QString &right)
{
    // The answers are scripted before the page is shown, because the page may ask for them as soon
    // as it exists. The reminder's id 1 is the 1 in the path of the test-send row,
    // /api/v1/reminder/reminders/1/test-send.
    loads(p, u"/api/v1/reminder/reminders"_s,
          json::array{json::object{{"id", 1}, {"title", "Gia hạn giấy phép"}, {"status", "1"}}});
    // The dashboard and the categories get empty answers: the row needs nothing from them, but a
    // request for either still finds a reply. The shapes differ, an object for the dashboard and
    // an array for the categories.
    p.server.on("GET", u"/api/v1/reminder/dashboard"_s, Reply::ok(json::object{}));
    p.server.on("GET", u"/api/v1/reminder/categories"_s, Reply::ok(json::array{}));
    // The last argument picks the part of the page that opens. Here 1 goes with the list of
    // reminders; rows further down pass 2 with the categories and 3 with the settings.
    p.showPage(
        new ReminderPage(Program::everyRight({right}), u"admin/reminder"_s, p.repos.reminder, 1));
}

// The settings tab `tab` over `answer` (its load at /api/v1/settings/<load>), for one who may
// change the settings.
inline void showSettings(Program &p, const QString &tab, const QString &load,
                         const json::object &answer)
{
    // The load name is appended as it stands, so "general" is read from /api/v1/settings/general.
    // Tab and load are separate parameters, though the callers here pass the same word for both.
    loads(p, u"/api/v1/settings/"_s + load, answer);
    // Grants core.settings.manage and nothing else. A tab that needs a further right cannot come
    // through this helper, which is why the theme style row builds its SettingsPage itself.
    p.showPage(
        new SettingsPage(Program::everyRight({u"core.settings.manage"_s}), tab, p.repos.settings));
}

// The languages tab with Vietnamese (the default) and English.
inline void showLanguages(Program &p)
{
    // English, with id 2, is the entry the language rows act on, and their paths carry that 2:
    // languages/2/toggle, languages/2/default and languages/2/delete. It is active and not the
    // default, the state from which it can be switched off, made the default or deleted.
    showSettings(p, u"languages"_s, u"languages"_s,
                 json::object{{"languages", json::array{json::object{{"id", 2},
                                                                     {"name", "English"},
                                                                     {"locale", "en"},
                                                                     {"is_default", 0},
                                                                     {"is_active", 1}}}},
                              {"available", json::object{}}});
}

// The staff tab with one active member, for one who manages the staff.
inline void showStaff(Program &p)
{
    // Member 5 serves two rows that differ in method as well as path: a POST to staff/5/toggle and
    // a DELETE on staff/5. The list of roles stays empty, as neither row picks one.
    loads(p, u"/api/v1/settings/staff"_s,
          json::object{{"users", json::array{json::object{
                                     {"id", 5}, {"name", "Nguyễn Thị Lan"}, {"status", "active"}}}},
                       {"roles", json::array{}}});
    // The staff tab goes with core.staff.manage instead of core.settings.manage, so showSettings
    // cannot open it.
    p.showPage(new SettingsPage(Program::everyRight({u"core.staff.manage"_s}), u"staff"_s,
                                p.repos.settings));
}

// The tickets list with ticket 4, whose sheet is opened from its row, for one who may change
// its status and reply.
inline void openTicketSheet(Program &p)
{
    // Two answers about ticket 4 are needed: this one fills the list with the row to open, and the
    // one at tickets/4 below fills the sheet. The ids must agree, or the sheet would ask for a
    // ticket that has no scripted answer.
    loads(p, u"/api/v1/ticket/tickets"_s,
          json::object{{"data", json::array{json::object{{"id", 4}, {"subject", "Hóa đơn VAT"}}}},
                       {"lastPage", 1}});
    // The lookups of the list, answered empty. The departments come as an object while the other
    // two are arrays; the department row further down fills that same path with its full form.
    p.server.on("GET", u"/api/v1/ticket/services"_s, Reply::ok(json::array{}));
    p.server.on("GET", u"/api/v1/ticket/priorities"_s, Reply::ok(json::array{}));
    p.server.on("GET", u"/api/v1/ticket/departments"_s, Reply::ok(json::object{}));
    // The ticket stands in status 1, "Mở", and the answer offers status 2, "Đã xong", beside it.
    // The row picks "Đã xong" by its text, so the choice is a real change from 1 to 2; renaming
    // the status here means changing the row's last field too.
    loads(p, u"/api/v1/ticket/tickets/4"_s,
          json::object{{"ticket", json::object{{"id", 4},
                                               {"subject", "Hóa đơn VAT"},
                                               {"status_id", 1},
                                               {"name", "Lê Văn Hùng"},
                                               {"email", "hung@example.vn"},
                                               {"message", "Xin xuất hóa đơn đỏ."}}},
                       {"replies", json::array{}},
                       {"statuses", json::array{json::object{{"id", 1}, {"name", "Mở"}},
                                                json::object{{"id", 2}, {"name", "Đã xong"}}}}});
    p.showPage(
        new TicketPage(Program::everyRight({u"ticket.tickets.edit"_s, u"ticket.tickets.reply"_s}),
                       u"admin/ticket"_s, p.repos.ticket, 1));
    // The drop-down of the row sits in the sheet and not in the list, so the sheet has to be
    // opened as part of the opening. Program::press waits for the button, which covers the time
    // the list takes to load.
    p.press(u"viewTicket"_s);
}

// Returns the rows by value, built anew on each call. The rows are filled by position, so their
// values must follow the order of the fields in WriteRow: a field added there anywhere but at the
// end shifts the meaning of what stands here. Trailing fields that a row leaves out keep their
// defaults, that is, no question, a reload after the write and an empty object as the answer.
inline std::vector<WriteRow> adminWriteRows()
{
    // The first row needs the twelfth field, the entry to choose, so the seven before it are
    // written out with what are their default values: false, true, an empty object, no reachAgain,
    // nullptr and no reload paths. Most other rows stop after the path, or after the flags for the
    // question and the reload.
    return {
        {"ticket sheet: change the status",
         openTicketSheet,
         u"sheetStatus"_s,
         "POST",
         u"/api/v1/ticket/tickets/4/status"_s,
         false,
         true,
         json::object{},
         {},
         nullptr,
         {},
         u"Đã xong"_s},
        {"API tokens: switch on or off",
         [](Program &p) {
             // Token 3 is active at the start. The toggle path names the token but not the new
             // state: /api/v1/api/tokens/3/toggle.
             loads(p, u"/api/v1/api/tokens"_s,
                   json::array{json::object{{"id", 3}, {"name", "Kết nối OTA"}, {"is_active", 1}}});
             // Switching a token goes with the right to create tokens. The delete row below keeps
             // this right and adds api.tokens.delete.
             p.showPage(new ApiAdminPage(Program::everyRight({u"api.tokens.create"_s}),
                                         u"admin/api"_s, p.repos.apiAdmin, 1));
         },
         u"toggleToken"_s, "POST", u"/api/v1/api/tokens/3/toggle"_s},
        {"content pages: switch on or off",
         [](Program &p) {
             // The page reads two paths, the list and its visibility, so both are scripted. Page 1
             // of this list gives the 1 in term-pages/1/toggle.
             loads(p, u"/api/v1/term-pages"_s,
                   json::array{json::object{{"id", 1},
                                            {"title", "Chính sách hủy phòng"},
                                            {"slug", "huy-phong"},
                                            {"is_active", 1}}});
             loads(p, u"/api/v1/term-pages/visibility"_s, json::object{});
             // View is granted beside manage; the delete row pairs view with delete in the same
             // way, so each of the two rows holds just the right for its own write.
             p.showPage(new TermPagesPage(
                 Program::everyRight({u"termpages.pages.view"_s, u"termpages.pages.manage"_s}),
                 u"admin/term-pages"_s, p.repos.termPages));
         },
         u"toggleTermPage"_s, "POST", u"/api/v1/term-pages/1/toggle"_s},
        {"reminders: test send", [](Program &p) { openReminders(p, u"reminder.reminders.edit"_s); },
         u"testSendReminder"_s, "POST", u"/api/v1/reminder/reminders/1/test-send"_s, false, false},
        {"list frame: delete a reminder",
         [](Program &p) {
             // The same loads and the same page as openReminders, but for someone who may delete.
             // The row sets the question flag, so the DELETE on reminder 1 goes out after a yes,
             // and it keeps the default reload of the list.
             loads(p, u"/api/v1/reminder/reminders"_s,
                   json::array{
                       json::object{{"id", 1}, {"title", "Gia hạn giấy phép"}, {"status", "1"}}});
             p.server.on("GET", u"/api/v1/reminder/dashboard"_s, Reply::ok(json::object{}));
             p.server.on("GET", u"/api/v1/reminder/categories"_s, Reply::ok(json::array{}));
             p.showPage(new ReminderPage(Program::everyRight({u"reminder.reminders.delete"_s}),
                                         u"admin/reminder"_s, p.repos.reminder, 1));
         },
         u"deleteReminder"_s, "DELETE", u"/api/v1/reminder/reminders/1"_s, true},
        {"backups: delete",
         [](Program &p) {
             // Backup 9 comes inside the dashboard's answer and not from a list path of its own.
             // The write then goes to /api/v1/backup/9.
             loads(p, u"/api/v1/backup/dashboard"_s,
                   json::object{{"backups", json::array{json::object{{"id", 9},
                                                                     {"filename", "db_9.sql.gz"},
                                                                     {"status", "failed"}}}}});
             p.showPage(new BackupPage(Program::everyRight({u"backup.delete"_s}),
                                       u"admin/backup/dashboard"_s, p.repos.backup, 0));
         },
         u"deleteBackup"_s, "DELETE", u"/api/v1/backup/9"_s, true},
        // A start that went through shows the list: the start's tab is chosen again.
        {"backups: start one now",
         [](Program &p) {
             // The list starts empty, since this row presses the start button and needs no backup
             // to exist. The row's answer names the file db_10.sql.gz, as a start that went
             // through would.
             loads(p, u"/api/v1/backup/dashboard"_s, json::object{{"backups", json::array{}}});
             // Opens on tab 1, where the start button is; the delete row above opens on 0, the
             // list. After a start the page shows the list, so the row's reachAgain sets the tab
             // bar back to index 1 before the button is pressed again.
             p.showPage(new BackupPage(Program::everyRight({u"backup.create"_s}),
                                       u"admin/backup/dashboard"_s, p.repos.backup, 1));
             // The list loads under the start's tab: its load is not the reload after the start.
             QTRY_COMPARE(p.reads(), 1);
         },
         u"runBackup"_s, "POST", u"/api/v1/backup/run"_s, false, true,
         json::object{{"filename", "db_10.sql.gz"}},
         [](Program &p) { p.shown<QTabBar>(u"backupTabs"_s)->setCurrentIndex(1); }},
        {"staff: switch active or not", showStaff, u"staffToggle"_s, "POST",
         u"/api/v1/settings/staff/5/toggle"_s},
        {"staff: deactivate", showStaff, u"staffDelete"_s, "DELETE", u"/api/v1/settings/staff/5"_s,
         true},
        {"referral programme: join",
         [](Program &p) {
             // An empty programme answer has no partner in it, the state of someone who has not
             // joined yet, and so the one in which joining makes sense.
             loads(p, u"/api/v1/affiliate/program"_s, json::object{});
             p.showPage(new AffiliatePage(Program::everyRight({u"affiliate.join"_s}),
                                          u"admin/affiliate"_s, p.repos.affiliate, 0));
         },
         u"joinProgram"_s, "POST", u"/api/v1/affiliate/join"_s},
        {"referral programme: save the PayPal address",
         [](Program &p) {
             // Here a partner exists and is active, with an address already filled in, so the save
             // button can be pressed without typing. Compare the join row above, whose answer for
             // the same path is empty.
             loads(p, u"/api/v1/affiliate/program"_s,
                   json::object{{"partner", json::object{{"status", "active"},
                                                         {"paypal_email", "thuong@hoasen.vn"}}},
                                {"links", json::array{}},
                                {"referrals", json::array{}}});
             p.showPage(new AffiliatePage(Program::everyRight({u"affiliate.settings.manage"_s}),
                                          u"admin/affiliate"_s, p.repos.affiliate, 0));
         },
         u"savePaypal"_s, "POST", u"/api/v1/affiliate/paypal-email"_s},
        {"settings: save the general settings",
         [](Program &p) { showSettings(p, u"general"_s, u"general"_s, json::object{}); },
         u"settingsSave"_s, "POST", u"/api/v1/settings/general"_s, false, false},
        {"settings: save the currency",
         [](Program &p) {
             // Unlike the general, e-mail, payment and expiry reminder saves, this row leaves the
             // reload flag at its default, so the settings are expected to be read again after the
             // save.
             showSettings(
                 p, u"currency"_s, u"currency"_s,
                 json::object{
                     {"currencies", json::object{{"USD", json::object{{"name", "Đô la Mỹ"}}}}}});
             QComboBox *pick = nullptr;
             // The assignment is tried again until the drop-down is on screen, as it may appear
             // only after the load. By default a failed QTRY_VERIFY returns from this lambda
             // alone, so the line after it never sees a null pointer, while the caller carries on.
             QTRY_VERIFY((pick = p.shown<QComboBox>(u"currencyPick"_s)));
             // The text of the entry is the currency's key and its name joined by a dash: "USD"
             // and "Đô la Mỹ" from the answer above give "USD — Đô la Mỹ". Changing either in the
             // answer means changing it here.
             chooseText(pick, u"currencyPick"_s, u"USD — Đô la Mỹ"_s);
         },
         u"settingsSave"_s, "POST", u"/api/v1/settings/currency"_s},
        {"settings: save the e-mail settings",
         [](Program &p) { showSettings(p, u"email"_s, u"email"_s, json::object{}); },
         u"settingsSave"_s, "POST", u"/api/v1/settings/email"_s, false, false},
        {"settings: save the payment settings",
         [](Program &p) { showSettings(p, u"payment"_s, u"payment"_s, json::object{}); },
         u"settingsSave"_s, "POST", u"/api/v1/settings/payment"_s, false, false},
        {"settings: save the expiry reminders",
         [](Program &p) { showSettings(p, u"reminders"_s, u"reminders"_s, json::object{}); },
         u"settingsSave"_s, "POST", u"/api/v1/settings/reminders"_s, false, false},
        {"languages: switch on or off", showLanguages, u"langToggle"_s, "POST",
         u"/api/v1/settings/languages/2/toggle"_s},
        {"languages: make the default", showLanguages, u"langDefaultSet"_s, "POST",
         u"/api/v1/settings/languages/2/default"_s},
        {"languages: delete", showLanguages, u"langDelete"_s, "POST",
         u"/api/v1/settings/languages/2/delete"_s},
        {"API tokens: delete",
         [](Program &p) {
             // The same token as in the toggle row; the DELETE goes to tokens/3 itself, without a
             // trailing action, and is asked about first.
             loads(p, u"/api/v1/api/tokens"_s,
                   json::array{json::object{{"id", 3}, {"name", "Kết nối OTA"}, {"is_active", 1}}});
             p.showPage(new ApiAdminPage(
                 Program::everyRight({u"api.tokens.create"_s, u"api.tokens.delete"_s}),
                 u"admin/api"_s, p.repos.apiAdmin, 1));
         },
         u"deleteToken"_s, "DELETE", u"/api/v1/api/tokens/3"_s, true},
        {"content pages: delete",
         [](Program &p) {
             // The answer repeats that of the toggle row, so page 1 is again the one acted on,
             // this time with a DELETE on term-pages/1.
             loads(p, u"/api/v1/term-pages"_s,
                   json::array{json::object{{"id", 1},
                                            {"title", "Chính sách hủy phòng"},
                                            {"slug", "huy-phong"},
                                            {"is_active", 1}}});
             loads(p, u"/api/v1/term-pages/visibility"_s, json::object{});
             p.showPage(new TermPagesPage(
                 Program::everyRight({u"termpages.pages.view"_s, u"termpages.pages.delete"_s}),
                 u"admin/term-pages"_s, p.repos.termPages));
         },
         u"deleteTermPage"_s, "DELETE", u"/api/v1/term-pages/1"_s, true},
        {"reminders: delete a category",
         [](Program &p) {
             // Only the categories are scripted, because the page opens on that part. The same
             // path is answered with an empty array where the list of reminders is shown.
             loads(p, u"/api/v1/reminder/categories"_s,
                   json::array{json::object{{"id", 2}, {"name", "Bảo trì"}}});
             p.showPage(new ReminderPage(Program::everyRight({u"reminder.reminders.delete"_s}),
                                         u"admin/reminder"_s, p.repos.reminder, 2));
         },
         u"deleteCategory"_s, "DELETE", u"/api/v1/reminder/categories/2"_s, true},
        {"reminders: save the settings",
         [](Program &p) {
             // Empty settings are enough, as the row saves what the form shows without changing
             // it. The row expects no reload after the save.
             p.server.on("GET", u"/api/v1/reminder/settings"_s, Reply::ok(json::object{}));
             p.showPage(new ReminderPage(Program::everyRight({u"reminder.settings.manage"_s}),
                                         u"admin/reminder"_s, p.repos.reminder, 3));
         },
         u"settingsSave"_s, "POST", u"/api/v1/reminder/settings"_s, false, false},
        {"documentation: delete a category",
         [](Program &p) {
             // The documentation rows both use id 4, here for a category and below for an article.
             // The paths keep them apart: doc/categories/4 and doc/articles/4.
             loads(p, u"/api/v1/doc/categories"_s,
                   json::array{json::object{{"id", 4}, {"name", "Lễ tân"}}});
             p.showPage(new DocPage(Program::everyRight({u"doc.categories.manage"_s}),
                                    u"admin/doc"_s, p.repos.doc, 2));
         },
         u"deleteCategory"_s, "DELETE", u"/api/v1/doc/categories/4"_s, true},
        {"documentation: delete an article",
         [](Program &p) {
             loads(p, u"/api/v1/doc/articles"_s,
                   json::array{json::object{{"id", 4}, {"title", "Dọn phòng"}}});
             // The articles open with 3 as the last argument and the categories with 2. Deleting
             // an article is granted together with viewing articles, while the category row has a
             // single right for managing them.
             p.showPage(new DocPage(
                 Program::everyRight({u"doc.articles.view"_s, u"doc.articles.delete"_s}),
                 u"admin/doc"_s, p.repos.doc, 3));
         },
         u"deleteArticle"_s, "DELETE", u"/api/v1/doc/articles/4"_s, true},
        {"tickets: delete",
         [](Program &p) {
             // The delete button is in the list, so the ticket's own path is not scripted here,
             // unlike in openTicketSheet. The id 4 of the list gives the path of the DELETE.
             loads(p, u"/api/v1/ticket/tickets"_s,
                   json::object{{"data", json::array{json::object{{"id", 4}, {"subject", "VAT"}}}},
                                {"lastPage", 1}});
             p.server.on("GET", u"/api/v1/ticket/services"_s, Reply::ok(json::array{}));
             p.server.on("GET", u"/api/v1/ticket/priorities"_s, Reply::ok(json::array{}));
             p.server.on("GET", u"/api/v1/ticket/departments"_s, Reply::ok(json::object{}));
             p.showPage(new TicketPage(Program::everyRight({u"ticket.tickets.delete"_s}),
                                       u"admin/ticket"_s, p.repos.ticket, 1));
         },
         u"deleteTicket"_s, "DELETE", u"/api/v1/ticket/tickets/4"_s, true},
        {"tickets: delete a priority",
         [](Program &p) {
             // In the ticket list rows this path is a lookup answered empty; here it is the list
             // being shown, so it needs an entry. The control is called deleteLookup and its path
             // ends in priorities/4.
             loads(p, u"/api/v1/ticket/priorities"_s,
                   json::array{json::object{{"id", 4}, {"name", "Gấp"}}});
             p.showPage(new TicketPage(Program::everyRight({u"ticket.priorities.manage"_s}),
                                       u"admin/ticket"_s, p.repos.ticket, 3));
         },
         u"deleteLookup"_s, "DELETE", u"/api/v1/ticket/priorities/4"_s, true},
        {"tickets: delete a reply template",
         [](Program &p) {
             // Template 5 gives the path predefined/5. The page opens with 6 as its last argument
             // and asks for the right to manage the ticket settings.
             loads(p, u"/api/v1/ticket/predefined"_s,
                   json::array{json::object{{"id", 5}, {"name", "Chào"}, {"message", "Xin chào"}}});
             p.showPage(new TicketPage(Program::everyRight({u"ticket.settings.manage"_s}),
                                       u"admin/ticket"_s, p.repos.ticket, 6));
         },
         u"deletePredefined"_s, "DELETE", u"/api/v1/ticket/predefined/5"_s, true},
        {"settings: save the own AI settings",
         [](Program &p) {
             // use_platform is false and the own settings hold a model, so the tab shows settings
             // of one's own to save. The save goes to the path the tab was loaded from, with POST
             // in place of GET.
             showSettings(
                 p, u"ai"_s, u"ai"_s,
                 json::object{{"use_platform", false},
                              {"platform_configured", true},
                              {"settings", json::object{{"ai_translate_model", "gpt-4o"}}}});
         },
         u"aiSave"_s, "POST", u"/api/v1/settings/ai"_s},
        {"settings: switch to the platform AI",
         [](Program &p) {
             // Two flags set the scene for the switch: the own AI is in use, and the platform's is
             // configured, so there is something to switch to. With use_platform true the switch
             // would already have been made.
             showSettings(p, u"ai"_s, u"ai"_s,
                          json::object{{"use_platform", false}, {"platform_configured", true}});
         },
         u"aiSwitch"_s, "POST", u"/api/v1/settings/ai/use-platform"_s},
        {"settings: test the AI connection",
         [](Program &p) {
             // The row runs to the tenth field, the text that marks a write which only checks. It
             // therefore also turns the reload off and expects the control back after a lost
             // answer, with a message about a failed check and not about a possible change.
             showSettings(p, u"ai"_s, u"ai"_s,
                          json::object{{"use_platform", false}, {"platform_configured", true}});
         },
         u"aiTest"_s,
         "POST",
         u"/api/v1/settings/ai/test"_s,
         false,
         false,
         json::object{},
         {},
         "a test of the connection stores nothing"},
        {"settings: switch a module on or off",
         [](Program &p) {
             // The toggle path carries neither id nor slug, so the path alone does not tell which
             // module was switched. With "tour" as the single module there is one switch to press.
             showSettings(p, u"modules"_s, u"modules"_s,
                          json::object{{"modules", json::array{json::object{{"slug", "tour"},
                                                                            {"name", "Tour"}}}}});
         },
         u"moduleSwitch"_s, "POST", u"/api/v1/settings/modules/toggle"_s, false, false},
        {"tickets: mark a status closed",
         [](Program &p) {
             // Status 4 has no closed flag in the answer; the row presses the switch and expects
             // statuses/4/toggle-closed. That the page argument is 4 as well is a coincidence of
             // numbers, not a link between them.
             loads(p, u"/api/v1/ticket/statuses"_s,
                   json::array{json::object{{"id", 4}, {"name", "Đã xong"}}});
             p.showPage(new TicketPage(Program::everyRight({u"ticket.statuses.manage"_s}),
                                       u"admin/ticket"_s, p.repos.ticket, 4));
         },
         u"closedSwitch"_s, "POST", u"/api/v1/ticket/statuses/4/toggle-closed"_s},
        {"tickets: delete a department",
         [](Program &p) {
             // The full form of the departments answer: the departments, the staff and who is
             // assigned to which. Department 1 gives the path departments/1; the other two parts
             // stay empty.
             loads(p, u"/api/v1/ticket/departments"_s,
                   json::object{
                       {"departments", json::array{json::object{{"id", 1}, {"name", "Lễ tân"}}}},
                       {"staff_list", json::array{}},
                       {"assigned", json::object{}}});
             p.showPage(new TicketPage(Program::everyRight({u"ticket.departments.manage"_s}),
                                       u"admin/ticket"_s, p.repos.ticket, 2));
         },
         u"deleteDept"_s, "DELETE", u"/api/v1/ticket/departments/1"_s, true},
        {"settings: save the theme style",
         [](Program &p) {
             // The style sits one level down, under "style", and is empty. The opener scripts this
             // itself because the tab is shown with themestyle.view beside the settings right,
             // which showSettings does not grant.
             loads(p, u"/api/v1/settings/themestyle"_s, json::object{{"style", json::object{}}});
             p.showPage(new SettingsPage(
                 Program::everyRight({u"core.settings.manage"_s, u"themestyle.view"_s}),
                 u"themestyle"_s, p.repos.settings));
         },
         u"settingsSave"_s, "POST", u"/api/v1/settings/themestyle"_s, false, false},
    };
}

} // namespace programtest
