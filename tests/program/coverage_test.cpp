// The whole-program tables are complete, and each of their rows is needed: the program's parts,
// taken from the program itself, each have a row in their table or an entry with its reason in
// the exemptions below, and each row names a part the walk still finds (or an entry with its
// reason in beyondTheWalk()), so that a row removed or renamed leaves its part without one. The
// parts are what the route table's pages and the screen table's screens (each showing the demo's
// first record) show over the demo with every right, in each of their tabs (every list frame,
// every control an action runner holds, every write one of core's frames holds without one (a
// full-window form's save on its own screen, a list frame's row delete, a step of a viewer an
// action awaits), every door of doors(), every dialog and full-window form their add, edit and
// view buttons and their held controls that are no write open, and what those dialogs hold and
// open in turn, every edit form that reads a flag or an amount through core's readings), every
// dialog class of the source and every dialog built of a frame, by its name. A row says what it
// covers by what it opens: its page's class and control, its dialog's class and name, its route
// and table or save button. A held control that opens a form is covered by that form's dialog
// row, once the walk or the row itself is seen pressing it to open that form.

#include "dialog_table.h"
#include "edit_form_rows.h"
#include "form_page_rows.h"
#include "list_rows.h"
#include "write_table.h"

#include "a11y/a11y_console.h"
#include "core/base/form_reading_probe.h"
#include "core/frames/action_runner.h"
#include "core/frames/form_page.h"
#include "core/frames/list_frame.h"
#include "core/kit/web_table.h"
#include "shell/screen_table.h"
#include "support/demo_rights.h"
#include "support/url_sink.h"
#include "tenant/permission_checks.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

using namespace Qt::StringLiterals;
using namespace programtest;

namespace {

// The tables, each with where a new part's row goes.
enum class Table { lists, writes, dialogs, editForms };

QString tableName(Table table)
{
    switch (table) {
    case Table::lists:
        return u"list table"_s;
    case Table::writes:
        return u"one-write table"_s;
    case Table::dialogs:
        return u"dialog table"_s;
    case Table::editForms:
        return u"edit-form table"_s;
    }
    return {};
}

QString whereRowsGo(Table table)
{
    switch (table) {
    case Table::lists:
        return u"a row of listPages() in tests/program/list_rows.h"_s;
    case Table::writes:
        return u"a row in its area's tests/program/write_rows_<area>.h"_s;
    case Table::dialogs:
        return u"a row in its area's tests/program/dialog_rows_<area>.h"_s;
    case Table::editForms:
        return u"a row of editForms() in tests/program/edit_form_rows.h"_s;
    }
    return {};
}

// Parts that have no row, each with why. A part is named as its table's rows name it: a list
// by "PageClass|table" (the class the route table names), a held control by "PageClass|control", a
// dialog by "Class" (from the source) or "Class#objectName" (opened), a full-window form by
// "page:Class", an edit form by "route|save button".
const QHash<QString, QString> &exemptions()
{
    static const QHash<QString, QString>
        reasons{
            {u"dialog table: ConfirmDialog"_s,
             u"the question before a delete or a send: answered in every one-write row that asks "
             u"and "
             "in the list table's deletes; it has no field to fill"_s},
            {u"dialog table: BookingOverlay"_s,
             u"a booking opened from a notification, by no page; tested in tests/notifications/notification_panel_test"_s},
            {u"dialog table: ConfirmDialog#confirmDialog"_s,
             u"the question before a delete or a send, opened here by the tour places' \"Thêm 34 tỉnh/thành VN\": answered in every one-write row that asks; it has no field to fill"_s},
            {u"dialog table: NotificationPanelSheet"_s,
             u"the notification panel of the header's bell, opened by no page; tested in tests/notifications/notification_panel_test"_s},
            {u"dialog table: SavingDialog#datePicker"_s,
             u"core's date picker, opened from a form's date field; it writes nothing"_s},
            {u"dialog table: SavingDialog#timePicker"_s,
             u"core's time picker, opened from a form's time field, tested in tests/core/time_picker_test; it writes nothing"_s},
            {u"dialog table: UpdateDialog"_s,
             u"the offer of a newer version at start-up, opened by no page; tested in tests/core/update_check_test"_s},
            {u"dialog table: ImportErrorsDialog"_s,
             u"the rows an import refused, shown after the import answered: a viewer with only "
             u"\"Đóng\" "
             "that writes nothing; shown and closed in tests/pms/pms_csv_import_dialog_test"_s},
            {u"one-write table: BookingPhotosTab|arrangeButton"_s,
             u"starts putting the gallery in order on the screen and writes nothing itself; held "
             u"so that no "
             "order starts while a write runs; its save is the row \"booking engine photos: save "
             "the "
             "order\""_s},
            {u"one-write table: RoomTypesPage|typeContentButton"_s,
             u"opens the room type's photos and amenities page and writes nothing itself; held so "
             u"that it "
             "opens no record a delete is removing; that page's writes have the rows \"room type "
             "content: …\""_s},
            {u"dialog table: ApiNewTokenDialog"_s,
             u"the one-time view of a new token that the \"API: Tạo token\" save opens: nothing to "
             "type or send; its copy and its close are tested in tests/apiadmin/api_admin_test"_s},
            {u"one-write table: TransportBookingsPage|transportViewButton"_s,
             u"opens a transport booking's detail, a viewer that writes nothing itself (held so "
             u"that it "
             "opens no booking a delete is removing): its writes are the one-write rows "
             "\"transport "
             "booking: ...\", its item and passenger forms rows of the dialog table"_s},
            {u"dialog table: BookingDetailDialog"_s, u"a transport booking's detail, a viewer with "
                                                     u"no form of its own: its writes are rows of "
                                                     "the one-write table (\"transport booking: "
                                                     "...\") and its item and passenger forms rows "
                                                     "of the dialog table"_s},
            {u"dialog table: CrmFormDialog"_s,
             u"the frame of the CRM's form dialogs, never opened itself: each dialog built on it has its own row (companyForm, taskForm, leadForm, ruleForm, …)"_s},
            {u"dialog table: CrmRecordForm"_s,
             u"the frame of the CRM's record forms, never opened itself: each dialog built on it has its own row (projectForm, goalForm, surveyForm)"_s},
            {u"dialog table: DocFormDialog"_s,
             u"the frame the documentation's category and article dialogs share, never opened "
             u"itself: "
             "their rows (\"documentation: Thêm danh mục\", \"documentation: Thêm bài viết\") cover it"_s},
            {u"dialog table: DocGuideDialog"_s,
             u"the guide reader: nothing to type or send; tested in tests/doc/doc_page_test"_s},
            {u"dialog table: DocumentForm"_s,
             u"the frame of the sales documents' forms, never opened itself: each dialog built on it has its own row (invoiceForm, estimateForm, creditNoteForm)"_s},
            {u"dialog table: DocumentViewDialog"_s,
             u"a stock document's read-only view: its buttons only close it with a step that the page then takes, pressed by the one-write rows \"stock documents: ordered\", \"complete\" and \"cancel\"; it has no field"_s},
            {u"dialog table: FeedbackDetailDialog"_s,
             u"the view of one feedback: nothing to type or send; tested in tests/feedback/feedback_page_test"_s},
            // Tour and transport.
            {u"dialog table: FormDialog"_s,
             u"the frame of the transport form dialogs, never opened itself: each dialog made of "
             u"it "
             "is a class of its own with its row (vehicleForm, bookingForm, couponForm, ...)"_s},
            {u"dialog table: ItemOptionsDialog"_s,
             u"the option groups of a dish, a list with no field of its own: its forms are the rows \"menu options: Thêm nhóm tùy chọn\" and \"menu options: Thêm tùy chọn\", its deletes the one-write rows \"menu options: delete a group\" and \"delete an option\""_s},
            {u"dialog table: LedgerDialog"_s,
             u"a tour agent's ledger, a viewer with no form of its own: its payment form is the "
             "dialog table's \"tour agent: Ghi nhận thanh toán\""_s},
            {u"dialog table: PairCodeDialog"_s,
             u"shows a new gateway's pairing code with \"Đóng\": no field and no write (the pairing is the row \"restaurant printers: Thêm Gateway\")"_s},
            {u"dialog table: RatesDialog"_s,
             u"a tour agent's net rates, a viewer with no form of its own: its add form is the "
             u"dialog "
             "table's \"tour agent: Thêm giá net\", its delete the one-write table's \"tour agent "
             "rates: delete\""_s},
            {u"dialog table: SalesForm"_s,
             u"the frame of the sales forms without lines, never opened itself: each dialog built on it has its own row (contractForm, expenseForm)"_s},
            {u"dialog table: SavingDialog#paymentDialog"_s,
             u"a payment's viewer, opened from a row of the payments list: it writes nothing (its one action opens the invoice); tested in tests/crm/payments_page_test"_s},
            {u"dialog table: SearchPicker"_s,
             u"core's frame of the pickers that search as one types, never opened itself: each picker built on it has its own row (recordPicker, agencyPicker)"_s},
            {u"dialog table: ShiftDetailDialog"_s,
             u"the read-only detail of a past shift, closed by \"Đóng\": no field and no write"_s},
            {u"dialog table: StatementDialog"_s,
             u"the lines of an imported OTA statement, a viewer that writes nothing; tested in "
             "tests/tour/reconciliation_page_test"_s},
            {u"dialog table: StockLedgerDialog"_s,
             u"the stock ledger of one item, read only: its \"Lọc\" loads again and it writes nothing"_s},
            {u"dialog table: TourSalesForm"_s,
             u"the frame of the tour form dialogs, never opened itself: each dialog made of it is "
             u"a "
             "class of its own with its row (vendorForm, locationForm, assignForm, ...)"_s},
            {u"one-write table: InventoryDocumentsPage|docCreateButton"_s,
             u"opens the menu of document types, not a dialog: the form a type opens is the dialog table's row \"stock documents: Tạo phiếu\""_s},
            {u"one-write table: InventoryDocumentsPage|docViewButton"_s,
             u"opens a document's read-only view: the steps it offers are the rows \"stock documents: ordered\", \"complete\" and \"cancel\""_s},
            {u"one-write table: NewCategoryRow|newCategoryName"_s,
             u"the name field of the inline add, held while the add runs: the add is the row \"stock items: add a category\""_s},
            {u"one-write table: NotificationsPage|ntf-send"_s,
             u"its page posts a preview of the audience (a read) as it opens, which the table would count as a write; the send, behind its question, is tested pressed again while it runs in tests/crm/customer_notifications_test and under a dropped answer in tests/shell/write_failures_test"_s},
            {u"one-write table: MappingDialog|mappingAdd"_s, u"adds an empty row to a room type's mapping and writes nothing, held so that the rows do not change under the save or a clear; the clear is the row \"room mapping: clear a room type\", the save the dialog row \"channel manager: Ánh xạ phòng\""_s},
            {u"one-write table: MappingDialog|mapRemove"_s,
             u"takes a row off a room type's mapping on the screen and writes nothing, held so that the rows do not change under the save or a clear; what is saved then is the dialog row \"channel manager: Ánh xạ phòng\"'s"_s},
            {u"one-write table: NoShowScanner|noShowTickAll"_s,
             u"ticks every overdue booking for the marking and writes nothing, held so that the ticks do not change under it; the marking is the row \"no-show scanner: mark the ticked bookings\""_s},
            {u"one-write table: NoShowScanner|noShowTick"_s,
             u"ticks one overdue booking for the marking and writes nothing, held so that the ticks do not change under it; the marking is the row \"no-show scanner: mark the ticked bookings\""_s},
            {u"one-write table: OutletsPage|outletCancelEdit"_s,
             u"empties the inline form and writes nothing, held so that the form does not change under its save"_s},
            {u"one-write table: OutletsPage|outletEdit"_s,
             u"fills the inline form with the outlet and writes nothing, held so that the form does not change under its save; the edit's save is the row \"restaurant outlets: save an edit\""_s},
            {u"one-write table: PipelineBoardPage|stage"_s,
             u"the lead board's columns, held while a card moves: a move is a drop or an entry of the card's menu, not a button the table presses; tested under a lost answer in tests/crm/lead_board_page_test"_s},
            {u"one-write table: ProposalDetailPage|statusMenu"_s,
             u"a proposal's status, picked from a drop-down, not a button the table presses; its "
             u"writes are tested in tests/crm/proposal_detail_test"_s},
            {u"one-write table: TasksPage|statusMenu"_s,
             u"a task's status, picked from the badge's menu, not a button the table presses; tested under a dropped answer in tests/shell/write_failures_test and in tests/crm/task_list_test"_s},
            {u"one-write table: BookingPhotosTab|cancelOrderButton"_s,
             u"ends putting the gallery in order and shows it as it was: it writes nothing (held "
             u"so "
             "that the order is not dropped while its save runs, the row \"booking engine photos: "
             "save the order\")"_s},
            {u"one-write table: BookingDetailDialog|bookingStatus"_s,
             u"a transport booking's status, picked from a drop-down, not a button the table "
             "presses; its write and its reload are tested in tests/transport/booking_detail_test"_s},
            {u"one-write table: BookingFormPage|saveButton"_s,
             u"the save of a full-window form that adds or edits a record: pressed twice and with "
             "its answer lost by the form page row \"booking form: edit\" (every_form_page_test)"_s},
            {u"one-write table: HotelFormPage|saveButton"_s,
             u"the save of a full-window form that adds or edits a record: pressed twice and with "
             "its answer lost by the form page row \"hotel form: add\" (every_form_page_test)"_s},
            {u"one-write table: PricingRuleFormPage|ruleSave"_s,
             u"the save of a full-window form that adds or edits a record: pressed twice and with "
             "its answer lost by the form page row \"pricing rule form: add\" (every_form_page_test)"_s},
            {u"one-write table: RoomFormPage|saveButton"_s,
             u"the save of a full-window form that adds or edits a record: pressed twice and with "
             "its answer lost by the form page row \"room form: add rooms\" (every_form_page_test)"_s},
            {u"one-write table: RoomTypeFormPage|saveButton"_s,
             u"the save of a full-window form that adds or edits a record: pressed twice and with "
             "its answer lost by the form page row \"room type form: add\" (every_form_page_test)"_s},
            {u"list table: ReviewsPage|invitesTable"_s,
             u"the invitations' log, the second tab of the reviews page's one list frame: the "
             "frame's loads, errors and empty answer are the row \"pms reviews\", the log comes in "
             "the same answer"_s},
            {u"one-write table: TourSettingsPage|faviconPick"_s,
             u"picks a file for the branding save and writes nothing itself (held so no file "
             u"changes "
             "while a save runs); the save's row \"tour branding: save\" picks one"_s},
            {u"one-write table: TourSettingsPage|logoPick"_s,
             u"picks a file for the branding save and writes nothing itself (held so no file "
             u"changes "
             "while a save runs); the save's row \"tour branding: save\" picks one"_s},
        };
    return reasons;
}

// Rows whose part the walk over the demo does not meet, each with why: a state the demo's
// records are not in, or a door the walk does not open. Removing such a row fails nowhere here.
const QHash<QString, QString> &beyondTheWalk()
{
    static const QHash<QString, QString> reasons{
        {u"one-write table: channel manager: sync now"_s,
         u"the demo's hotel syncs through Channex: the walk sees that channel's sync, the row "
         "\"channel manager: sync the channel in use\""_s},
        {u"one-write table: channel manager: use another channel"_s,
         u"the demo's hotel uses Channex, which offers no \"Dùng kênh này\": the walk sees it on "
         "the other channels, the row \"channel manager: use the other configured channel\""_s},
        {u"one-write table: stock documents: ordered"_s,
         u"the walk opens the first document, a draft stock count: \"Đã đặt hàng\" is a draft "
         "purchase order's step, which the walk sees as \"complete\" and \"cancel\" of the count"_s},
        {u"one-write table: channel manager: disconnect Beds24"_s,
         u"the demo's Beds24 account is not connected: its settings offer the connects, which the "
         "walk sees, and no \"Ngắt kết nối\""_s},
        {u"one-write table: referral programme: join"_s,
         u"the demo's hotel is a partner already: its page offers no \"Tham gia\""_s},
        {u"one-write table: settings: save the own AI settings"_s,
         u"the demo uses the platform's AI: the own settings and their save show once a person "
         "picks an own key"_s},
        {u"one-write table: menu options: delete a group"_s,
         u"in a dish's option groups, opened from the dish on the menu board by a button that is "
         "no add, edit or view button and no held control"_s},
        {u"one-write table: menu options: delete an option"_s,
         u"in a dish's option groups, opened from the dish on the menu board by a button that is "
         "no add, edit or view button and no held control"_s},
    };
    return reasons;
}

// A part of the program and where it was found.
struct Part {
    Table table;
    QString key;
    QString where;
    // Whether it needs a row: a form's save and its answer buttons are the form's, tried by its
    // dialog row, and so are the deletes of a list inside it; seen, they only tell that a row
    // naming them still has its part.
    bool needsRow = true;
};

QString exemptionKey(Table table, const QString &key)
{
    return tableName(table) + u": "_s + key;
}

// The class of `o` as declared, without its namespace.
QString className(const QObject *o)
{
    const char *mangled = typeid(*o).name();
    int status = 0;
    char *plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && plain ? plain : mangled);
    std::free(plain);
    return name.section(u"::"_s, -1);
}

// A control's name as rows give it: without the record's id ("planEdit_1" is "planEdit",
// "done-381" is "done").
QString controlKey(const QWidget *control)
{
    static const QRegularExpression id(u"([_-]\\d+)+$"_s);
    QString name = control->objectName();
    if (name.isEmpty()) {
        QString said = control->accessibleName();
        if (auto *button = qobject_cast<const QAbstractButton *>(control); said.isEmpty() && button)
            said = button->text();
        return u"(unnamed \"%1\")"_s.arg(said);
    }
    return name.remove(id);
}

// The frames a dialog is built on: a dialog made of one of them, not of a class of its own, is
// told apart by its object name.
const QStringList kFrames{u"SavingDialog"_s, u"ScrimDialog"_s, u"SaveDialog"_s};

// A dialog as the dialog table names it: its class, and its class with its object name.
QStringList dialogKeys(const QDialog *dialog)
{
    const QString cls = className(dialog);
    const QString named = cls + u'#' + dialog->objectName();
    return kFrames.contains(cls) ? QStringList{named} : QStringList{cls, named};
}

// Every dialog the source declares: each class derived (in any number of steps) from the
// dialog frame, and each dialog built of a frame itself (core's, or a module's frame built on
// it, as the bill's questions are built on SetupFormDialog), by the object name it is given.
QList<Part> declaredDialogs()
{
    const QString root = QStringLiteral(PALORA_SOURCE_DIR) + u"/src"_s;
    static const QRegularExpression declared(
        u"\\bclass\\s+(\\w+)\\s*(?:final\\s*)?:\\s*public\\s+(\\w+)"_s);
    static const QRegularExpression built(u"\\b(?:(\\w+)\\s*=\\s*)?new\\s+(\\w+)\\s*\\("_s);
    // An object name given as the first argument: one word, as object names are.
    static const QRegularExpression namedFirst(u"^\\s*u\"([a-z][A-Za-z0-9]*)\"_s\\s*,"_s);
    QHash<QString, QString> baseOf;
    QHash<QString, QString> whereOf;
    struct Built {
        QString cls;
        QString object;
        QString where;
    };
    QList<Built> instances;
    QList<Part> parts;
    QDirIterator files(root, {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        const QString relative = path.mid(root.size() - 3);
        const auto lineOf = [&](qsizetype at) {
            return relative + u':' + QString::number(text.left(at).count(u'\n') + 1);
        };
        // A usage note in a comment declares nothing.
        const auto inComment = [&text](qsizetype at) {
            const qsizetype lineStart = text.lastIndexOf(u'\n', at) + 1;
            return text.mid(lineStart, at - lineStart).contains(u"//"_s);
        };
        for (const QRegularExpressionMatch &m : declared.globalMatch(text)) {
            if (inComment(m.capturedStart()))
                continue;
            baseOf.insert(m.captured(1), m.captured(2));
            whereOf.insert(m.captured(1), lineOf(m.capturedStart()));
        }
        for (const QRegularExpressionMatch &m : built.globalMatch(text)) {
            if (inComment(m.capturedStart()))
                continue;
            // The name it is given in its making or right after it; SaveDialog names itself
            // "saveDialog".
            QString object;
            if (const QRegularExpressionMatch first =
                    namedFirst.match(text.mid(m.capturedEnd(), 200));
                first.hasMatch())
                object = first.captured(1);
            if (object.isEmpty() && !m.captured(1).isEmpty()) {
                const QRegularExpression naming(QRegularExpression::escape(m.captured(1)) +
                                                u"->setObjectName\\(u\"([^\"]+)\"_s\\)"_s);
                const QRegularExpressionMatch name = naming.match(text.mid(m.capturedEnd(), 600));
                object = name.hasMatch() ? name.captured(1) : QString();
            }
            instances.append({m.captured(2), object, lineOf(m.capturedStart())});
        }
    }
    const auto onTheFrame = [&baseOf](QString cls) {
        for (int step = 0; step < 8 && cls != u"SavingDialog"_s && baseOf.contains(cls); ++step)
            cls = baseOf.value(cls);
        return cls == u"SavingDialog"_s;
    };
    for (auto it = baseOf.cbegin(); it != baseOf.cend(); ++it)
        if (!kFrames.contains(it.key()) && onTheFrame(it.key()))
            parts.append({Table::dialogs, it.key(), whereOf.value(it.key())});
    for (const Built &b : std::as_const(instances)) {
        if (kFrames.contains(b.cls)) {
            const QString object = !b.object.isEmpty()        ? b.object
                                   : b.cls == u"SaveDialog"_s ? u"saveDialog"_s
                                                              : u"(no object name: name it)"_s;
            parts.append({Table::dialogs, b.cls + u'#' + object, b.where});
        } else if (!b.object.isEmpty() && onTheFrame(b.cls)) {
            // A module's frame: each dialog built of it is told apart by its name.
            parts.append({Table::dialogs, b.cls + u'#' + b.object, b.where});
        }
    }
    return parts;
}

// The first visible button of the scope whose name says it saves: a full-window form's save.
QString saveButtonOf(QWidget *scope)
{
    if (auto *frame = qobject_cast<SavingDialog *>(scope); frame && frame->primaryButton())
        return frame->primaryButton()->objectName();
    for (QAbstractButton *b : scope->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->objectName().contains(u"save"_s, Qt::CaseInsensitive))
            return b->objectName();
    return {};
}

// The save a full-window form holds busy while it runs, as the one-write table names it
// ("HotelStaffPage|saveButton"); empty for a page that is no such form or shows no save.
QString formSaveKey(QWidget *form)
{
    if (!qobject_cast<FormPage *>(form))
        return {};
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->objectName().contains(u"save"_s, Qt::CaseInsensitive))
            return className(form) + u'|' + controlKey(b);
    return {};
}

// A dialog with a save of its own: a form, not a viewer.
bool isAForm(const QWidget *scope)
{
    auto *frame = qobject_cast<const SavingDialog *>(scope);
    return frame && frame->primaryButton();
}

// The page (or dialog, or full-window form) `control` stands in: the class its rows name it by
// when no action runner holds it.
QWidget *ownerOf(QWidget *control)
{
    QWidget *below = nullptr;
    for (QWidget *w = control; w; below = w, w = w->parentWidget()) {
        if (qobject_cast<QDialog *>(w) || qobject_cast<FormPage *>(w))
            return w;
        // A table's own page, shown in a plain first page.
        if (qobject_cast<PageStack *>(w->parentWidget()))
            return w->metaObject() == &QWidget::staticMetaObject && below ? below : w;
    }
    return below;
}

// Whether `control` is held by an action runner of the window it stands in.
bool runnerHolds(const QWidget *control)
{
    for (ActionRunner *runner : control->window()->findChildren<ActionRunner *>())
        if (runner->heldControls().contains(control))
            return true;
    return false;
}

// A delete no action runner holds: a list frame's row delete (the frame holds its table from
// the press until the list loaded again) or one that a page runs through its list frame.
bool isFrameDelete(const QAbstractButton *b)
{
    static const QRegularExpression named(u"delete|remove|revoke"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    bool inAList = false;
    for (const QWidget *w = b; w && !inAList; w = w->parentWidget())
        inAList = qobject_cast<const ListFrame *>(w);
    const QString said = a11yButtonName(b);
    return inAList && !runnerHolds(b) && !said.contains(u"lọc"_s) &&
           (named.match(controlKey(b)).hasMatch() || said.startsWith(u"Xóa"_s));
}

// The action runner of `in`'s window that runs now: the one whose action opened a viewer and
// awaits it, so that the steps the viewer ends with are that action's.
ActionRunner *busyRunner(QWidget *in)
{
    for (ActionRunner *runner : in->window()->findChildren<ActionRunner *>())
        if (runner->busy() && runner->page())
            return runner;
    return nullptr;
}

// The step buttons of a viewer (a dialog without a save) that an action's press opened: each
// closes it with a step the action then takes.
QList<QAbstractButton *> viewerSteps(QDialog *viewer)
{
    QList<QAbstractButton *> steps;
    for (QAbstractButton *b : viewer->findChildren<QAbstractButton *>()) {
        const QString said = a11yButtonName(b);
        if (b->isVisible() && b->isEnabled() && !runnerHolds(b) && !a11yOpensAForm(said) &&
            !said.startsWith(u"Xem"_s) && said != u"Đóng"_s && !b->objectName().isEmpty())
            steps << b;
    }
    return steps;
}

// A viewer of a class of its own, without a save and without a row of the dialog table (its
// exemption says why), whose buttons end the action that opened it with a step: not a question,
// whose answer is the write's that asks, nor a picker, whose entries its row picks.
bool isAStepViewer(const QDialog *dialog)
{
    const QString cls = className(dialog);
    return !isAForm(dialog) && !kFrames.contains(cls) && cls != u"ConfirmDialog"_s &&
           exemptions().contains(exemptionKey(Table::dialogs, cls));
}

// The one-write table's name of `control` that no action runner holds: a full-window form's
// save, a delete its list frame holds, or a step of a viewer an action awaits; empty otherwise.
QString frameHeldKey(QWidget *control)
{
    for (QWidget *w = control; w; w = w->parentWidget())
        if (const QString save = formSaveKey(w); !save.isEmpty())
            return save == className(w) + u'|' + controlKey(control) ? save : QString();
    auto *button = qobject_cast<QAbstractButton *>(control);
    if (auto *viewer = qobject_cast<QDialog *>(control->window()); viewer && button) {
        ActionRunner *runner = busyRunner(viewer->parentWidget() ? viewer->parentWidget() : viewer);
        if (runner && isAStepViewer(viewer) && viewerSteps(viewer).contains(button))
            return className(runner->page()) + u'|' + controlKey(control);
    }
    if (button && isFrameDelete(button))
        return className(ownerOf(control)) + u'|' + controlKey(control);
    return {};
}

// The deletes of `in` that no action runner holds, by the page they stand in.
void addFrameDeletes(QList<Part> &parts, QWidget *in, const QString &where, bool needsRow)
{
    for (QAbstractButton *b : in->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->isEnabled() && isFrameDelete(b))
            parts.append(
                {Table::writes, className(ownerOf(b)) + u'|' + controlKey(b), where, needsRow});
}

// A form's own answer buttons, which its dialog row presses or which write nothing: its save,
// and its close or cancel.
bool isAnswerButton(const QWidget *control)
{
    for (const QWidget *w = control; w; w = w->parentWidget())
        if (auto *form = qobject_cast<const SavingDialog *>(w); form && isAForm(form)) {
            if (form->primaryButton() == control)
                return true;
            auto *button = qobject_cast<const QAbstractButton *>(control);
            const QString said = button ? a11yButtonName(button) : QString();
            return said == u"Đóng"_s || said == u"Hủy"_s;
        }
    return false;
}

// Every control an action runner of `in` holds, by its runner's page: each needs a row of its
// own, a form's answer buttons aside.
void addHeld(QList<Part> &parts, QWidget *in, const QString &where)
{
    for (ActionRunner *runner : in->findChildren<ActionRunner *>()) {
        if (!runner->page())
            continue;
        const QString page = className(runner->page());
        for (QWidget *control : runner->heldControls())
            parts.append({Table::writes, page + u'|' + controlKey(control), where,
                          !isAnswerButton(control)});
    }
}

// The class of the page the route table builds for `route` (one class may serve several routes,
// each showing another of its tabs).
QString pageClassOf(const QString &route)
{
    if (const RouteEntry *entry = RouteTable::standard().find(route))
        return entry->page;
    const ScreenEntry *screen = ScreenTable::standard().find(route);
    return screen ? screen->page : route;
}

// The lists and held controls that stand in the page now.
void addListsAndHeld(QList<Part> &parts, const QString &route, QWidget *page, const QString &where)
{
    const QString cls = pageClassOf(route);
    for (ListFrame *list : page->findChildren<ListFrame *>()) {
        // A frame of a tab not shown yet has asked for nothing: the walk meets it on its tab.
        if (!list->shown() && !list->loading() && !list->error())
            continue;
        // Its tables, by the names the page's rows give them: a frame may show several, or
        // cards (each perhaps with a table of its own). Else its first table, else itself.
        QStringList names;
        for (const ListRow &row : listPages())
            if (pageClassOf(row.route) == cls && !names.contains(row.table) &&
                list->findChild<QWidget *>(row.table))
                names << row.table;
        if (auto *table = list->findChild<WebTable *>(); names.isEmpty() && table)
            names << table->objectName();
        if (names.isEmpty())
            names << list->objectName();
        for (const QString &name : std::as_const(names))
            parts.append({Table::lists, cls + u'|' + name, where});
    }
    addHeld(parts, page, where);
}

// The held control `control` as the one-write table names it, empty when no runner holds it.
QString heldKey(QWidget *in, const QWidget *control)
{
    for (ActionRunner *runner : in->findChildren<ActionRunner *>())
        if (runner->page() && runner->heldControls().contains(control))
            return className(runner->page()) + u'|' + controlKey(control);
    return {};
}

// The dialogs (as the dialog table names them) that each held opener was seen opening, in the
// walk or in a dialog row: a control that only opens a form is covered by its dialog's row, whose
// table proves the save goes once and what a lost answer does.
QMultiHash<QString, QString> &openedBy()
{
    static QMultiHash<QString, QString> dialogs;
    return dialogs;
}

// While it stands, the held control (as the one-write table names it) that was clicked last
// before each dialog first showed: what a dialog row presses to open its dialog. A click on
// anything else in between leaves the dialog without an opener.
class OpenerWatch : public QObject {
public:
    OpenerWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~OpenerWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Each dialog (as the dialog table names it) that showed right after a held control's
    // click, with that control: a picker that leads on to the row's form among them.
    const QList<std::pair<QString, QStringList>> &opened() const { return _opened; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()) {
            // Seen before the button takes the click, so before what the click opens shows.
            auto *widget = static_cast<QWidget *>(watched);
            auto *button = qobject_cast<QAbstractButton *>(widget);
            for (QWidget *w = widget; !button && w && !w->isWindow(); w = w->parentWidget())
                button = qobject_cast<QAbstractButton *>(w->parentWidget());
            _lastHeld = button ? heldKey(button->window(), button) : QString();
        } else if (event->type() == QEvent::Show) {
            if (auto *dialog = qobject_cast<QDialog *>(watched);
                dialog && !_openers.contains(dialog)) {
                _openers.insert(dialog, _lastHeld);
                if (!_lastHeld.isEmpty())
                    _opened.append({_lastHeld, dialogKeys(dialog)});
            }
        }
        return false;
    }

private:
    QString _lastHeld;
    QHash<const QDialog *, QString> _openers;
    QList<std::pair<QString, QStringList>> _opened;
};

const QMultiHash<QString, QString> &coveredBy(Table table);

// Closes what a press opened: the dialogs over `keep` (the dialog the press began in, or none)
// and the pages pushed above the `depth` pages pushed when it began; a file picker or a menu it
// showed too.
void closeAbove(DemoConsole &console, qsizetype depth, const QDialog *keep = nullptr)
{
    for (int guard = 0; guard < 10; ++guard) {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        else if (QDialog *dialog = console.stack->topDialog(); dialog && dialog != keep)
            dialog->reject();
        else if (console.stack->pushedPages().size() > depth)
            console.stack->close(console.stack->pushedPages().constLast());
        else
            break;
        QCoreApplication::processEvents();
    }
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *picker = qobject_cast<QFileDialog *>(w); picker && picker->isVisible())
            picker->reject();
}

// A press that could open a menu in a loop of its own, which no walk gets out of.
bool opensAMenu(const QAbstractButton *button)
{
    if (auto *tool = qobject_cast<const QToolButton *>(button))
        return tool->menu() || tool->popupMode() == QToolButton::InstantPopup;
    auto *push = qobject_cast<const QPushButton *>(button);
    return push && push->menu();
}

// A tab of a page: a button named as one ("tab_rates", "reviewsTabLog", "reviewsLogTab").
bool isTab(const QAbstractButton *button)
{
    static const QRegularExpression tab(u"^tab_|Tab(?!le)"_s);
    return tab.match(button->objectName()).hasMatch();
}

// The add buttons of `scope` ("Thêm…", "Tạo…"), each name once, and its first edit and view
// buttons ("Sửa…", "Xem…", a row's) not `pressed` yet: a tab shows the edit buttons of its own
// rows.
QStringList openersOf(QWidget *scope, const QSet<QString> &pressed)
{
    QStringList names;
    bool edit = false;
    bool view = false;
    for (QAbstractButton *b : scope->findChildren<QAbstractButton *>()) {
        const QString name = a11yButtonName(b);
        const bool opensDetail = name.startsWith(u"Xem"_s);
        if (!b->isVisible() || !b->isEnabled() || !(a11yOpensAForm(name) || opensDetail) ||
            names.contains(name) || pressed.contains(name))
            continue;
        if (bool &first = opensDetail ? view : edit; opensDetail || name.startsWith(u"Sửa"_s)) {
            if (first)
                continue;
            first = true;
        }
        names << name;
    }
    return names;
}

// What opens a part of the program without being an add, edit or view button or a held
// control, by its name without the record's id: the dish's option groups, the no-show
// scanner, an agent's net rates, a photo's tick (which shows what the ticked photos offer) and
// a photo's card (which opens the photo's form on Enter, as on a click).
const QStringList &doors()
{
    static const QStringList names{u"itemOptions"_s, u"noShowScanButton"_s, u"agentRatesButton"_s,
                                   u"photoSelect"_s, u"photoCard"_s};
    return names;
}

// The walk of the pages and screens: what each shows, in each of its tabs, and what its add,
// edit and view buttons and its held controls that write nothing themselves open, and on in the
// dialogs these open.
struct Walk {
    DemoConsole &console;
    QList<Part> &parts;
    bool &reads;
    // The held controls pressed so far: each is pressed once in the whole walk.
    QSet<QString> pressedHeld;
    // The doors() pressed so far.
    QSet<QString> pressedDoors;
    // Whether the page shows a tab other than its route's first.
    bool onATab = false;

    // Presses `opener` in `scope` (a page, or a dialog at `level` dialogs deep) and walks what it
    // opens.
    void press(const QString &key, QWidget *scope, QWidget *opener, const QString &name,
               const QString &where, int level)
    {
        const qsizetype depth = console.stack->pushedPages().size();
        const QPointer<QDialog> below = console.stack->topDialog();
        const auto opened = [&] {
            QDialog *top = console.stack->topDialog();
            return (top && top != below) || console.stack->pushedPages().size() > depth;
        };
        reads = false;
        const QString held = heldKey(scope, opener);
        const QPointer<QWidget> alive(scope);
        const qsizetype sent = console.server.requests().size();
        if (auto *button = qobject_cast<QAbstractButton *>(opener))
            button->click();
        else // a card that opens on Enter, as on a click
            QTest::keyClick(opener, Qt::Key_Return);
        QCoreApplication::processEvents();
        // A press that asked for nothing and opened nothing has nothing to wait for.
        const bool asked = console.server.requests().size() != sent || console.awaitingAnswers();
        if (!opened() && asked)
            console.settle(); // an opener that loads first
        const bool shown = opened();
        if (shown) {
            console.settle();
            // Before the dialog's own presses, which read forms of their own.
            const bool formRead = reads;
            const QString at = where + u" › "_s + name;
            QWidget *form = nullptr;
            QDialog *dialog = console.stack->topDialog();
            if (dialog && dialog != below) {
                form = dialog;
                if (qobject_cast<SavingDialog *>(dialog)) {
                    // A viewer the press's action awaits: its steps are that action's writes.
                    if (ActionRunner *runner = busyRunner(scope); runner && isAStepViewer(dialog))
                        for (QAbstractButton *step : viewerSteps(dialog))
                            parts.append({Table::writes,
                                          className(runner->page()) + u'|' + controlKey(step),
                                          where + u" › "_s + name});
                    for (const QString &dialogKey : dialogKeys(dialog)) {
                        parts.append({Table::dialogs, dialogKey, at});
                        if (!held.isEmpty())
                            openedBy().insert(held, dialogKey);
                    }
                    // What the dialog holds and opens in turn.
                    if (level < 2)
                        visit(key, dialog, at, level + 1, nullptr);
                }
            } else if (console.stack->pushedPages().size() > depth) {
                form = console.stack->pushedPages().constLast();
                // A record's screen has its entry in the screen table, walked there.
                if (qobject_cast<FormPage *>(form)) {
                    parts.append({Table::dialogs, u"page:"_s + className(form), at});
                    // A form opened to add or edit: its save is its dialog row's.
                    if (const QString save = formSaveKey(form); !save.isEmpty())
                        parts.append({Table::writes, save, at, false});
                    if (!held.isEmpty())
                        openedBy().insert(held, u"page:"_s + className(form));
                }
            }
            // One found on a tab, in a dialog or opened by another button ("Cấu hình") may be
            // one a page of another route names.
            if (form && formRead)
                parts.append({Table::editForms, key + u'|' + saveButtonOf(form), at,
                              level == 0 && !onATab && name.startsWith(u"Sửa"_s)});
        } else if (alive) {
            // A control that changes the page in place may show controls of its own.
            addHeld(parts, alive, where + u" › "_s + name);
        }
        closeAbove(console, depth, below);
        if (shown || asked)
            console.settle();
    }

    // What `scope` shows now, and what its buttons open. `openers` are the names of the add,
    // edit and view buttons pressed already on this page (null: a dialog's, each pressed).
    void visit(const QString &key, QWidget *scope, const QString &where, int level,
               QSet<QString> *openers)
    {
        const QPointer<QWidget> alive(scope);
        if (level == 0)
            addListsAndHeld(parts, key, scope, where);
        else
            addHeld(parts, scope, where);
        addFrameDeletes(parts, scope, where, level == 0 || !isAForm(scope));
        QSet<QString> own;
        QSet<QString> &pressed = openers ? *openers : own;
        for (const QString &name : openersOf(scope, pressed)) {
            if (!alive)
                continue;
            pressed.insert(name);
            if (QAbstractButton *opener = a11yButtonNamed(scope, name);
                opener && !opensAMenu(opener))
                press(key, scope, opener, name, where, level);
        }
        // The doors that are no add, edit or view button and no held control, each pressed
        // once in the whole walk.
        for (const QString &door : doors()) {
            if (!alive || pressedDoors.contains(door))
                continue;
            for (QWidget *w : scope->findChildren<QWidget *>()) {
                if (controlKey(w) != door || !w->isVisible() || !w->isEnabled())
                    continue;
                pressedDoors.insert(door);
                auto *button = qobject_cast<QAbstractButton *>(w);
                press(key, scope, w, button ? a11yButtonName(button) : door, where, level);
                break;
            }
        }
        // The held controls that no one-write row presses as a write: openers of a form, a
        // viewer or a question.
        const QSet<QString> &writes = writeRowControls();
        QStringList heldNames;
        for (ActionRunner *runner :
             alive ? scope->findChildren<ActionRunner *>() : QList<ActionRunner *>())
            for (QWidget *control : runner->heldControls())
                if (const QString held = heldKey(scope, control);
                    !held.isEmpty() && !writes.contains(held) && !pressedHeld.contains(held))
                    heldNames << control->objectName();
        for (const QString &objectName : std::as_const(heldNames)) {
            if (!alive)
                return;
            auto *control =
                objectName.isEmpty() ? nullptr : scope->findChild<QAbstractButton *>(objectName);
            if (!control || !control->isVisible() || !control->isEnabled() || opensAMenu(control))
                continue;
            const QString held = heldKey(scope, control);
            if (held.isEmpty() || pressedHeld.contains(held))
                continue;
            pressedHeld.insert(held);
            press(key, scope, control, a11yButtonName(control), where, level);
        }
    }

    // The controls the one-write table's rows press as writes.
    static const QSet<QString> &writeRowControls()
    {
        static const QSet<QString> keys = [] {
            QSet<QString> all;
            const QMultiHash<QString, QString> &rows = coveredBy(Table::writes);
            for (auto it = rows.cbegin(); it != rows.cend(); ++it)
                all.insert(it.key());
            return all;
        }();
        return keys;
    }

    // What `page` (the route's page or a screen, under `key`) shows, in each of its tabs.
    void page(const QString &key, QWidget *page, const QString &where)
    {
        const QPointer<QWidget> alive(page);
        QSet<QString> openers;
        // A page that is a form of its own (settings) reads its record as it opens, a tab's
        // form as the tab is first shown.
        // The edit-form table names the route of each; seen here, they tell only that their
        // rows still have their parts.
        const auto pageForm = [&](const QString &at) {
            if (alive && reads)
                if (const QString save = saveButtonOf(page); !save.isEmpty())
                    parts.append({Table::editForms, key + u'|' + save, at, false});
        };
        pageForm(where);
        // A screen that is a full-window form of its own: its save is a one-click write.
        if (const QString save = formSaveKey(page); !save.isEmpty())
            parts.append({Table::writes, save, where});
        visit(key, page, where, 0, &openers);
        // Its tabs, each shown in turn: a tab may build its lists and controls when first shown,
        // and a page may build its tabs again on each.
        QStringList tabs;
        for (QAbstractButton *b :
             alive ? page->findChildren<QAbstractButton *>() : QList<QAbstractButton *>())
            if (b->isVisible() && isTab(b) && !tabs.contains(b->objectName()))
                tabs << b->objectName();
        onATab = true;
        const auto firstTab = qScopeGuard([this] { onATab = false; });
        for (const QString &name : std::as_const(tabs)) {
            if (!alive)
                return;
            QAbstractButton *tab = nullptr;
            for (QAbstractButton *b : page->findChildren<QAbstractButton *>(name))
                if (b->isVisible() && b->isEnabled())
                    tab = b;
            if (!tab)
                continue;
            const QString at = where + u" › "_s + name;
            reads = false;
            tab->click();
            console.settle();
            pageForm(at);
            if (alive)
                visit(key, page, at, 0, &openers);
        }
        QList<QPointer<QTabBar>> tabBars;
        for (QTabBar *bar : alive ? page->findChildren<QTabBar *>() : QList<QTabBar *>())
            if (bar->isVisible())
                tabBars << bar;
        for (const QPointer<QTabBar> &bar : std::as_const(tabBars)) {
            for (int i = 0; bar && i < bar->count(); ++i) {
                if (!bar->isTabEnabled(i))
                    continue;
                const QString at = where + u" › tab "_s + bar->tabText(i);
                reads = false;
                bar->setCurrentIndex(i);
                console.settle();
                pageForm(at);
                if (alive)
                    visit(key, page, at, 0, &openers);
            }
        }
    }
};

// The demo's first record of the list each screen of the screen table is opened from; for the
// booking, the bill, the lead and the invoice, also their first in each state whose steps the
// first does not show.
const QHash<QString, QList<qint64>> &firstRecords()
{
    static const QHash<QString, QList<qint64>> ids{
        {u"pms/booking"_s, {8806, 8802, 8816}},
        {u"pms/booking-group"_s, {31}},
        {u"pms/hotel-staff"_s, {1}},
        {u"pms/room-form"_s, {1}},
        {u"pms/room-type-content"_s, {1}},
        {u"pms/pricing-forecast"_s, {1}},
        {u"crm/company"_s, {1}},
        {u"crm/contact"_s, {101}},
        {u"crm/lead"_s, {201, 405}},
        {u"crm/project"_s, {1}},
        {u"crm/invoice"_s, {1, 13}},
        {u"crm/estimate"_s, {1}},
        {u"crm/credit-note"_s, {5}},
        {u"crm/proposal"_s, {1}},
        {u"crm/contract"_s, {1}},
        {u"crm/survey-results"_s, {1}},
        {u"restaurant/bill"_s, {125, 126}},
        {u"restaurant/order"_s, {101}},
        {u"restaurant/day-close"_s, {1}},
        {u"tour/operation"_s, {601}},
        {u"transport/price-list"_s, {1}},
    };
    return ids;
}

// The route table's pages and the screen table's screens over the demo, opened by someone with
// every right.
QList<Part> walkedParts()
{
    (void)Walk::writeRowControls(); // its rows open programs of their own: before the walk's
    QList<Part> parts;
    // The walk presses downloads and links too: their files go to a folder of its own, their
    // addresses nowhere.
    const QTemporaryDir home;
    const QByteArray homeBefore = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    const UrlSink links;
    auto console = std::make_unique<DemoConsole>();
    QStringList rights = console->ctx.permissions() + kAllRights;
    QStringList missing;
    observePermissionChecks([&missing](const QString &key, bool held) {
        if (!held && !missing.contains(key))
            missing << key;
    });
    bool reads = false;
    observeFormReadings([&reads] { reads = true; });
    // Opens the page `open` builds, again with the rights it asked for and the demo lacks.
    const auto withRights = [&](const std::function<QWidget *()> &open) {
        missing.clear();
        console->ctx = ModuleContext(console->ctx.user(), rights);
        QWidget *page = open();
        console->settle();
        if (!missing.isEmpty()) {
            rights += missing;
            console->ctx = ModuleContext(console->ctx.user(), rights);
            console->reset();
            page = open();
            console->settle();
        }
        return page;
    };
    Walk walk{*console, parts, reads, {}};
    for (const QString &route : DemoConsole::builtRoutes()) {
        reads = false;
        QWidget *page = withRights([&] { return console->open(route); });
        if (page)
            walk.page(route, page, u"route "_s + route);
        console->reset();
    }
    for (const ScreenEntry &entry : ScreenTable::standard().entries()) {
        if (entry.takesRecord && !firstRecords().contains(entry.key))
            continue; // everyScreenIsWalked names it
        for (const qint64 id : firstRecords().value(entry.key, {0})) {
            const QString where = u"screen %1 #%2"_s.arg(entry.key).arg(id);
            reads = false;
            QWidget *screen = withRights([&] {
                console->node.key = entry.key;
                console->node.route = entry.key;
                const RouteContext context =
                    routePageContext(console->ctx, console->node, entry.key, console->repos,
                                     console->hotel, console->tick);
                QWidget *built = entry.build(context, id);
                runDetached(ended(pushPage(console->stack->firstPage(), built)));
                return built;
            });
            if (qobject_cast<FormPage *>(screen))
                parts.append({Table::dialogs, u"page:"_s + className(screen), where});
            walk.page(entry.key, screen, where);
            console->reset();
        }
    }
    observeFormReadings({});
    observePermissionChecks({});
    console->reset();
    qputenv("HOME", homeBefore);
    return parts;
}

// What the walk found, once for every check.
const QList<Part> &walked()
{
    static const QList<Part> parts = walkedParts();
    return parts;
}

// The write row's control's page (the class of the page its action runner runs for) and name;
// empty when no action runner holds it (a list frame's delete, which the list table covers).
QString writeRowKey(const WriteRow &r)
{
    Program p;
    r.open(p);
    QWidget *control = nullptr;
    if (!QTest::qWaitFor([&] { return (control = p.shown<QWidget>(r.control)); }, 5000))
        return {};
    const ActionRunner *runner = p.runnerHolding(control);
    if (runner && runner->page())
        return className(runner->page()) + u'|' + controlKey(control);
    return frameHeldKey(control);
}

// The dialog row's dialog as the table names it. A held control the row clicked to open it, or to
// open a picker that leads on to it, is seen opening them.
QStringList dialogRowKeys(const DialogRow &r)
{
    const OpenerWatch watch; // outlives the program, whose dialogs close as it goes
    Program p;
    r.open(p);
    QDialog *dialog = nullptr;
    if (!QTest::qWaitFor([&] { return (dialog = p.dialog(r.dialog)); }, 5000))
        return {};
    const QStringList keys = dialogKeys(dialog);
    for (const auto &[opener, opened] : watch.opened())
        for (const QString &key : opened)
            if (!openedBy().contains(opener, key))
                openedBy().insert(opener, key);
    return keys;
}

// The full-window form the row opens, as the dialog table names it.
QString formPageRowKey(const FormPageRow &r)
{
    Program p;
    r.open(p);
    QWidget *form = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                return !p.stack->pushedPages().isEmpty() &&
                       (form = qobject_cast<FormPage *>(p.stack->pushedPages().constLast()));
            },
            5000))
        return {};
    return u"page:"_s + className(form);
}

// What each table's rows cover, each key with the rows that give it.
QMultiHash<QString, QString> rowsCovering(Table table)
{
    QMultiHash<QString, QString> covered;
    switch (table) {
    case Table::lists:
        for (const ListRow &row : listPages())
            covered.insert(pageClassOf(row.route) + u'|' + row.table, QString::fromUtf8(row.name));
        break;
    case Table::writes:
        for (const WriteRow &row : writeRows())
            if (const QString key = writeRowKey(row); !key.isEmpty())
                covered.insert(key, QString::fromUtf8(row.name));
            else if (qEnvironmentVariableIsSet("PALORA_COVERAGE_VERBOSE"))
                // Its part is another table's (a list's delete, a full-window form's save).
                qInfo("one-write row whose control no action runner holds: %s", row.name);
        break;
    case Table::dialogs:
        for (const DialogRow &row : dialogRows())
            for (const QString &key : dialogRowKeys(row))
                covered.insert(key, QString::fromUtf8(row.name));
        // The full-window forms run the same cases in every_form_page_test.
        for (const FormPageRow &row : formPageRows())
            if (const QString key = formPageRowKey(row); !key.isEmpty())
                covered.insert(key, QString::fromUtf8(row.name));
        break;
    case Table::editForms:
        for (const EditForm &form : editForms())
            covered.insert(form.route + u'|' + form.save, QString::fromUtf8(form.name));
        break;
    }
    return covered;
}

// The same, worked out once.
const QMultiHash<QString, QString> &coveredBy(Table table)
{
    static QHash<int, QMultiHash<QString, QString>> tables;
    if (!tables.contains(int(table)))
        tables.insert(int(table), rowsCovering(table));
    return tables[int(table)];
}

// Whether a row covers the part: its own table's, or for a held control that opens a form, the
// dialog table's row (or reasoned exemption) of every form it opened.
bool rowCovers(Table table, const QString &key)
{
    (void)coveredBy(Table::dialogs); // its rows tell the openers they press
    if (coveredBy(table).contains(key))
        return true;
    if (table != Table::writes || !openedBy().contains(key))
        return false;
    for (const QString &dialog : openedBy().values(key)) {
        // A question before the write is no form: the write is a one-click write that asks.
        if (dialog.startsWith(u"ConfirmDialog"_s))
            return false;
        // A form exempted with its reason (a full-window form tested on its page) covers it; one
        // still waiting for its row does not.
        const QString reason = exemptions().value(exemptionKey(Table::dialogs, dialog));
        if (!coveredBy(Table::dialogs).contains(dialog) &&
            (reason.isEmpty() || reason.startsWith(u"no row yet"_s)))
            return false;
    }
    return true;
}

// The parts of `table` the walk finds: for a dialog, one the walk opened or the source declares.
QSet<QString> foundKeys(Table table)
{
    QSet<QString> found;
    for (const QList<Part> &all :
         {walked(), table == Table::dialogs ? declaredDialogs() : QList<Part>()})
        for (const Part &part : all)
            if (part.table == table)
                found.insert(part.key);
    return found;
}

// Each row of `table` with the parts it covers.
QMap<QString, QStringList> keysOfRows(Table table)
{
    QMap<QString, QStringList> keys;
    const QMultiHash<QString, QString> &covered = coveredBy(table);
    for (auto it = covered.cbegin(); it != covered.cend(); ++it)
        keys[it.value()] << it.key();
    return keys;
}

// Fails, naming each part of `table` that has neither a row nor an exemption, and where its
// row goes.
void verifyCovered(Table table, const QList<Part> &parts)
{
    QMap<QString, QString> missing;
    for (const Part &part : parts) {
        // A dialog of a class exempted with its reason, by whatever name it goes.
        const QString cls = part.key.section(u'#', 0, 0);
        if (part.table != table || !part.needsRow || rowCovers(table, part.key) ||
            exemptions().contains(exemptionKey(table, part.key)) ||
            (table == Table::dialogs && exemptions().contains(exemptionKey(table, cls))))
            continue;
        if (!missing.contains(part.key)) // where the walk first met it
            missing.insert(part.key, part.where);
    }
    const QSet<QString> found = foundKeys(table);
    const QMap<QString, QStringList> keysOfRow = keysOfRows(table);
    QStringList beyond;
    for (auto it = keysOfRow.cbegin(); it != keysOfRow.cend(); ++it)
        if (!beyondTheWalk().contains(tableName(table) + u": "_s + it.key()) &&
            std::none_of(it->cbegin(), it->cend(),
                         [&found](const QString &key) { return found.contains(key); })) {
            beyond << u"  %1 (%2)"_s.arg(it.key(), it->join(u", "_s));
            qInfo("row beyond the walk: %s: %s", qPrintable(tableName(table)),
                  qPrintable(beyond.last()));
        }
    QStringList lines;
    for (auto it = missing.cbegin(); it != missing.cend(); ++it) {
        lines << u"  %1 (found at %2)"_s.arg(it.key(), it.value());
        // Each on a line of its own too: a failure's message is cut short.
        qInfo("without a row: %s: %s", qPrintable(tableName(table)), qPrintable(lines.last()));
    }
    QVERIFY2(
        lines.isEmpty(),
        qPrintable(u"%1 part(s) without a row in the %2: each joins with %3, or with an "
                   "entry and its reason in exemptions() in tests/program/coverage_test.cpp:\n"_s
                       .arg(lines.size())
                       .arg(tableName(table), whereRowsGo(table)) +
                   lines.join(u'\n')));
    QVERIFY2(beyond.isEmpty(),
             qPrintable(u"%1 row(s) of the %2 name a part the walk no longer finds: the part "
                        "went (drop the row), or the walk cannot reach it (let the walk in "
                        "tests/program/coverage_test.cpp find it):\n"_s.arg(beyond.size())
                            .arg(tableName(table)) +
                        beyond.join(u'\n')));
}

} // namespace

class CoverageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyListHasARow() { verifyCovered(Table::lists, walked()); }
    void everyHeldControlHasARow() { verifyCovered(Table::writes, walked()); }
    void everyOpenedDialogHasARow() { verifyCovered(Table::dialogs, walked()); }
    void everyDeclaredDialogHasARow() { verifyCovered(Table::dialogs, declaredDialogs()); }
    void everyEditFormReadingAFlagOrAnAmountHasARow() { verifyCovered(Table::editForms, walked()); }
    void everyExemptionIsStillNeeded();
    void everyScreenIsWalked();
};

void CoverageTest::initTestCase()
{
    if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
        QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: the demo's fixtures are this test's "
              "console");
}

// An exemption names a part the program still has and no row covers: one whose row came goes.
void CoverageTest::everyExemptionIsStillNeeded()
{
    QSet<QString> found;
    QSet<QString> covered;
    for (const QList<Part> &parts : {walked(), declaredDialogs()}) {
        for (const Part &part : parts) {
            found.insert(exemptionKey(part.table, part.key));
            if (rowCovers(part.table, part.key))
                covered.insert(exemptionKey(part.table, part.key));
        }
    }
    QStringList stale;
    for (auto it = exemptions().cbegin(); it != exemptions().cend(); ++it) {
        if (!found.contains(it.key()))
            stale << it.key() + u" (the program no longer has it)"_s;
        else if (covered.contains(it.key()))
            stale << it.key() + u" (a row covers it now)"_s;
    }
    // A row beyond the walk that went, or that the walk reaches now.
    for (const Table table : {Table::lists, Table::writes, Table::dialogs, Table::editForms}) {
        const QSet<QString> reached = foundKeys(table);
        const QMap<QString, QStringList> rows = keysOfRows(table);
        for (auto it = beyondTheWalk().cbegin(); it != beyondTheWalk().cend(); ++it) {
            if (!it.key().startsWith(tableName(table) + u": "_s))
                continue;
            const QString row = it.key().mid(tableName(table).size() + 2);
            if (!rows.contains(row))
                stale << it.key() + u" (no such row: drop it from beyondTheWalk())"_s;
            else if (const QStringList keys = rows.value(row);
                     std::any_of(keys.cbegin(), keys.cend(),
                                 [&reached](const QString &key) { return reached.contains(key); }))
                stale << it.key() + u" (the walk reaches it now: drop it from beyondTheWalk())"_s;
        }
    }
    stale.sort();
    for (const QString &line : std::as_const(stale)) // a failure's message is cut short
        qInfo("stale exemption: %s", qPrintable(line));
    QVERIFY2(stale.isEmpty(), qPrintable(u"exemptions to drop from exemptions() in "
                                         "tests/program/coverage_test.cpp:\n  "_s +
                                         stale.join(u"\n  "_s)));
}

// The walk opens every screen of the screen table, each showing a record with the demo's first.
void CoverageTest::everyScreenIsWalked()
{
    QStringList without;
    for (const ScreenEntry &entry : ScreenTable::standard().entries())
        if (entry.takesRecord && !firstRecords().contains(entry.key))
            without << entry.key;
    QVERIFY2(without.isEmpty(),
             qPrintable(u"screens without the demo's first record in firstRecords(): "_s +
                        without.join(u", "_s)));
}

QTEST_MAIN(CoverageTest)
#include "coverage_test.moc"
