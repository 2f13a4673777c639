/*
 * Builds the categories part of the reminder page: a list with an optional add row, a table with a
 * colour mark in each row, and one dialog that serves both adding and editing. A click on add or
 * on a row's pen starts the dialog as a detached coroutine; its fields become a JSON body that
 * goes out through the repository. When the dialog ends with a change on the server, the page
 * drops its cached categories and reloads the list. Deleting is handed to the list frame, which
 * receives the question and the call to make.
 */
#include "modules/reminder/reminder_page.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/frames/lazy_tabs.h"
#include "core/frames/list_frame.h"
#include "core/frames/save_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/reminder/reminder_repository.h"
#include "modules/reminder/reminder_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The round colour mark of a category, 14 across.
class ReminderColorDot : public QWidget {
public:
    // The fixed size keeps the row layout from stretching the mark, so rect() stays square and the
    // ellipse drawn in it is a circle.
    explicit ReminderColorDot(QColor color) : _color(color) { setFixedSize(14, 14); }

    QColor color() const { return _color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawEllipse(rect());
    }

private:
    QColor _color;
};

// The label shows the text as given; only the dot depends on what _hexColor makes of it.
QWidget *reminderColorCell(const QString &text)
{
    auto *cell = new QWidget;
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto *dot = new ReminderColorDot(ReminderPage::_hexColor(text));
    dot->setObjectName(u"categoryDot"_s);
    line->addWidget(dot);
    auto *label = kitLabel(text, 14);
    label->setObjectName(u"categoryColorText"_s);
    line->addWidget(label);
    line->addStretch(1);
    return cell;
}

// The parameters are taken by value, so the body and id live in the coroutine's frame until the
// request ends, whatever becomes of the lambda that started it. Written as a lambda coroutine, it
// would lose its captures together with the lambda.
QCoro::Task<> reminderSaveCategory(ReminderRepository *repo, json::object body,
                                   std::optional<qint64> id)
{
    co_await repo->saveCategory(std::move(body), id);
}

} // namespace

QWidget *ReminderPage::_categoriesTab()
{
    // Stays null for a user who may not create, and the list tab is then given no add row.
    QWidget *add = nullptr;
    if (_canCreate())
        add = reminderAddRow(reminderText(u"reminder.add_category"_s, u"Thêm danh mục"_s),
                             u"addCategory"_s,
                             [this] { runDetached(_categoryDialog(std::nullopt), {}, &_life); });
    return _listTab(_categoryList, add);
}

QWidget *ReminderPage::_categoriesTable(const Rows &categories)
{
    const bool canEdit = _canEdit();
    const bool canDelete = _canDelete();
    QList<WebRow> rows;
    for (const json::object &c : categories) {
        auto *actions = new QWidget;
        auto *line = new QHBoxLayout(actions);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        // The icons carry no tooltip; their accessible names still say what they do.
        const bool usable = rowId(c).has_value();
        // Both buttons need a readable id: without one, the dialog would treat an edit as a new
        // category. The handlers copy c, since they run long after the loop's reference has gone.
        if (canEdit && usable)
            line->addWidget(reminderRowButton(
                Glyph::pen, AppColor::secondary, reminderText(u"common.sua"_s, u"Sửa"_s),
                u"editCategory"_s, [this, c] { runDetached(_categoryDialog(c), {}, &_life); },
                false));
        if (canDelete && usable)
            line->addWidget(reminderRowButton(
                Glyph::trash, AppColor::danger, reminderText(u"common.xoa"_s, u"Xóa"_s),
                u"deleteCategory"_s, [this, c] { _deleteCategory(c); }, false));
        line->addStretch(1);
        // The cells follow the order of the four columns below. A row without buttons still gets
        // its empty actions widget, so cells and columns stay matched.
        WebRow row;
        row << WebCell(asStr(member(c, "name")));
        row << WebCell::widget(reminderColorCell(asStr(member(c, "color"))));
        row << WebCell(asStr(member(c, "icon")));
        row << WebCell::widget(actions);
        rows << row;
    }
    auto *table = new WebTable(
        {{reminderText(u"common.ten"_s, u"Tên"_s), 2},
         {reminderText(u"reminder.col_color"_s, u"Màu"_s), 1},
         {u"Icon"_s, 1},
         {reminderText(u"common.thao_tac"_s, u"Thao tác"_s), 1}},
        std::move(rows),
        {.emptyText = reminderText(u"reminder.empty_category"_s, u"Chưa có danh mục"_s)});
    table->setObjectName(u"categoriesTable"_s);
    return table;
}

QCoro::Task<> ReminderPage::_categoryDialog(std::optional<Object> record)
{
    // Taken before the wait, because the page may be destroyed while the dialog is open.
    // Afterwards this local has to be asked before any member is touched.
    auto alive = _life.watch();
    const Object row = record.value_or(Object{});
    const QString color = asStr(member(row, "color"));
    const QString title = record ? reminderText(u"reminder.edit_category"_s, u"Sửa danh mục"_s)
                                 : reminderText(u"reminder.add_category"_s, u"Thêm danh mục"_s);
    auto *dialog = new SaveDialog(title, 420, window());
    dialog->setObjectName(u"categoryDialog"_s);
    auto *name = new QLineEdit(asStr(member(row, "name")));
    name->setObjectName(u"categoryName"_s);
    // A category without a colour starts with the secondary colour as real text, so saving it
    // untouched stores that colour. A cleared field shows the same name as a placeholder only, and
    // then an empty string is sent.
    auto *colorField = new QLineEdit(color.isEmpty() ? AppColor::secondary.name() : color);
    colorField->setObjectName(u"categoryColor"_s);
    colorField->setPlaceholderText(AppColor::secondary.name());
    auto *icon = new QLineEdit(asStr(member(row, "icon")));
    icon->setObjectName(u"categoryIcon"_s);
    icon->setPlaceholderText(u"fa-birthday-cake"_s);
    dialog->body()->addWidget(
        formField(reminderText(u"common.ten"_s, u"Tên"_s), name, {.required = true}));
    dialog->body()->addWidget(
        formField(reminderText(u"reminder.col_color"_s, u"Màu"_s), colorField));
    dialog->body()->addWidget(formField(u"Icon"_s, icon));

    // The id, not the record, decides between creating and changing, for the dialog and the
    // request alike.
    const std::optional<qint64> id = record ? rowId(row) : std::nullopt;
    dialog->setCreates(!id);
    // The handler holds the repository and the fields instead of the page. It reads the fields
    // when it is called, so each save sends the text as it stands then.
    dialog->setSave(
        [repo = _repo, id, name, colorField, icon] {
            json::object body;
            body["name"] = toJson(name->text().trimmed());
            body["color"] = toJson(colorField->text().trimmed());
            body["icon"] = toJson(icon->text().trimmed());
            return reminderSaveCategory(repo, std::move(body), id);
        },
        _refusedNotice());
    if (!(co_await openSaveDialog(dialog)).changedServer() || alive.expired())
        co_return;
    // The reminder dialog fetches categories only while this cache is empty, so dropping it makes
    // the next form offer the changed list.
    _categories.value.reset();
    _categoryList->reload();
}

void ReminderPage::_deleteCategory(Object record)
{
    // With the fallback texts, a category named Tết is asked about as: Xóa danh mục "Tết"?
    _categoryList->deleteRow(
        {.question = reminderText(u"reminder.confirm_delete_category"_s, u"Xóa danh mục"_s) +
                     u" \""_s + asStr(member(record, "name")) + u"\"?"_s,
         .id = rowId(record),
         .remove = [repo = _repo](qint64 id) { return repo->deleteCategory(id); },
         .title = reminderText(u"common.xoa"_s, u"Xóa"_s),
         .yes = reminderText(u"common.xoa"_s, u"Xóa"_s),
         .no = reminderText(u"common.huy"_s, u"Hủy"_s)});
}
