#pragma once

// The one-click writes of the administration pages in the one-write table.

#include "write_rows.h"

#include "modules/affiliate/affiliate_page.h"
#include "modules/apiadmin/api_admin_page.h"
#include "modules/backup/backup_page.h"
#include "modules/reminder/reminder_page.h"
#include "modules/settings/settings_page.h"
#include "modules/termpages/term_pages_page.h"

namespace programtest {

using namespace Qt::StringLiterals;

// The reminders list with one reminder, for one holding `right`.
inline void openReminders(Program &p, const QString &right)
{
    loads(p, u"/api/v1/reminder/reminders"_s,
          json::array{json::object{{"id", 1}, {"title", "Gia hạn giấy phép"}, {"status", "1"}}});
    p.server.on("GET", u"/api/v1/reminder/dashboard"_s, Reply::ok(json::object{}));
    p.server.on("GET", u"/api/v1/reminder/categories"_s, Reply::ok(json::array{}));
    p.showPage(
        new ReminderPage(Program::everyRight({right}), u"admin/reminder"_s, p.repos.reminder, 1));
}

inline std::vector<WriteRow> adminWriteRows()
{
    return {
        {"API tokens: switch on or off",
         [](Program &p) {
             loads(p, u"/api/v1/api/tokens"_s,
                   json::array{json::object{{"id", 3}, {"name", "Kết nối OTA"}, {"is_active", 1}}});
             p.showPage(new ApiAdminPage(Program::everyRight({u"api.tokens.create"_s}),
                                         u"admin/api"_s, p.repos.apiAdmin, 1));
         },
         u"toggleToken"_s, "POST", u"/api/v1/api/tokens/3/toggle"_s},
        {"content pages: switch on or off",
         [](Program &p) {
             loads(p, u"/api/v1/term-pages"_s,
                   json::array{json::object{{"id", 1},
                                            {"title", "Chính sách hủy phòng"},
                                            {"slug", "huy-phong"},
                                            {"is_active", 1}}});
             loads(p, u"/api/v1/term-pages/visibility"_s, json::object{});
             p.showPage(new TermPagesPage(
                 Program::everyRight({u"termpages.pages.view"_s, u"termpages.pages.manage"_s}),
                 u"admin/term-pages"_s, p.repos.termPages));
         },
         u"toggleTermPage"_s, "POST", u"/api/v1/term-pages/1/toggle"_s},
        {"reminders: test send", [](Program &p) { openReminders(p, u"reminder.reminders.edit"_s); },
         u"testSendReminder"_s, "POST", u"/api/v1/reminder/reminders/1/test-send"_s, false, false},
        {"list frame: delete a reminder",
         [](Program &p) {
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
             loads(p, u"/api/v1/backup/dashboard"_s,
                   json::object{{"backups", json::array{json::object{{"id", 9},
                                                                     {"filename", "db_9.sql.gz"},
                                                                     {"status", "failed"}}}}});
             p.showPage(new BackupPage(Program::everyRight({u"backup.delete"_s}),
                                       u"admin/backup/dashboard"_s, p.repos.backup, 0));
         },
         u"deleteBackup"_s, "DELETE", u"/api/v1/backup/9"_s, true},
        {"staff: switch active or not",
         [](Program &p) {
             loads(p, u"/api/v1/settings/staff"_s,
                   json::object{
                       {"users", json::array{json::object{
                                     {"id", 5}, {"name", "Nguyễn Thị Lan"}, {"status", "active"}}}},
                       {"roles", json::array{}}});
             p.showPage(new SettingsPage(Program::everyRight({u"core.staff.manage"_s}), u"staff"_s,
                                         p.repos.settings));
         },
         u"staffToggle"_s, "POST", u"/api/v1/settings/staff/5/toggle"_s},
        {"referral programme: join",
         [](Program &p) {
             loads(p, u"/api/v1/affiliate/program"_s, json::object{});
             p.showPage(new AffiliatePage(Program::everyRight({u"affiliate.join"_s}),
                                          u"admin/affiliate"_s, p.repos.affiliate, 0));
         },
         u"joinProgram"_s, "POST", u"/api/v1/affiliate/join"_s},
        {"referral programme: save the PayPal address",
         [](Program &p) {
             loads(p, u"/api/v1/affiliate/program"_s,
                   json::object{{"partner", json::object{{"status", "active"},
                                                         {"paypal_email", "thuong@hoasen.vn"}}},
                                {"links", json::array{}},
                                {"referrals", json::array{}}});
             p.showPage(new AffiliatePage(Program::everyRight({u"affiliate.settings.manage"_s}),
                                          u"admin/affiliate"_s, p.repos.affiliate, 0));
         },
         u"savePaypal"_s, "POST", u"/api/v1/affiliate/paypal-email"_s},
    };
}

} // namespace programtest
