// The documentation page's administration tabs: categories and articles with their dialogs and
// delete questions.

#include "modules/doc/doc_page.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/base/latest_load.h"
#include "core/frames/lazy_tabs.h"
#include "core/frames/list_frame.h"
#include "core/frames/save_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/doc/doc_repository.h"
#include "modules/doc/doc_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Red marks error lines and delete buttons; green and grey are the badges of published and draft
// articles.
const QColor kDocAdminRed = AppColor::danger;
const QColor kDocAdminGreen = AppColor::success;
const QColor kDocAdminGrey = AppColor::secondary;

// The sort-order text as a whole number; 0 when it is not one.
qint64 docSortOrder(const QString &text)
{
    // toLongLong reads the whole text or fails: " 12 " gives 12 and "-3" gives -3, while an empty
    // text, "1.5" or a number beyond 64 bits leaves ok false and gives 0.
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// The text a sort field starts with. Null becomes "0", which docSortOrder reads back as 0, so an
// untouched field saves as 0.
QString docSortText(const json::value &value)
{
    return value.is_null() ? u"0"_s : asStr(value);
}

// A plain text box of fixed height; longer text scrolls inside it.
QPlainTextEdit *docTextBox(const QString &text, int lines, const QString &name)
{
    auto *box = new QPlainTextEdit(text);
    box->setObjectName(name);
    // Tab moves on to the next field instead of typing a tab character.
    box->setTabChangesFocus(true);
    const int line = box->fontMetrics().lineSpacing();
    // With a line spacing of 18, two lines give 18 * 2 + 16 = 52 pixels and eight lines give 160.
    box->setFixedHeight(line * lines + 16);
    return box;
}

QLineEdit *docSortField(const QString &text)
{
    auto *field = new QLineEdit(text);
    field->setObjectName(u"sortOrder"_s);
    // Only a hint for on-screen keyboards. Other characters can still be typed or pasted, and
    // docSortOrder turns what is not a number into 0.
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

// A refusal the dialog itself made before any request: its text is already shown.
class DocFormCheck : public ApiException {
public:
    // The empty message is the signal: the failure callback given to setSave skips it and so
    // leaves the text on the dialog alone.
    DocFormCheck() : ApiException(QString()) {}
};

// What the two dialogs share: the red error line over the fields, the "Bắt buộc" under the
// required one, the record's id when editing.
class DocFormDialog : public SaveDialog {
public:
    // Runs before the derived constructor adds its fields, which puts the error line at the top of
    // the body. The "required" line gets no place here; a derived class has to call requiredField
    // once for that.
    DocFormDialog(const QString &title, int width, std::optional<json::object> record,
                  QWidget *parent)
        : SaveDialog(title, width, parent), _record(std::move(record))
    {
        _error = kitLabel({}, 13, kDocAdminRed);
        _error->setObjectName(u"formError"_s);
        _error->setWordWrap(true);
        _error->hide();
        body()->addWidget(_error);
        _required = kitLabel(docText(u"common.bat_buoc"_s, u"Bắt buộc"_s), 12, kDocAdminRed);
        _required->setObjectName(u"requiredError"_s);
        _required->hide();
        // A dialog opened without a record creates one.
        setCreates(!_record);
        setSave([this] { return _save(); },
                [this](const QString &message) {
                    // Empty for a DocFormCheck, whose text _save has already shown. Passing it on
                    // would hide that text, as _setError hides the line for an empty message.
                    if (!message.isEmpty())
                        _setError(message);
                });
    }

    bool _isEdit() const { return _record.has_value(); }

protected:
    // The required field and the line under it.
    QWidget *requiredField(const QString &label, QLineEdit *input)
    {
        // Remembered for _save, which checks this field before anything is sent.
        _requiredInput = input;
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(formField(label, input, {.required = true}));
        column->addWidget(_required);
        return box;
    }
    // The record being edited, or an empty object when creating, so derived constructors can fill
    // their fields the same way in both cases.
    const json::object &record() const { return _record ? *_record : _none; }
    // Builds the request body from the fields and sends it. The id is empty for a create and set
    // for an edit; a failed request leaves as an exception through _save.
    virtual QCoro::Task<> send(std::optional<qint64> id) = 0;

private:
    void _setError(const QString &message)
    {
        _error->setText(message);
        _error->setVisible(!message.isEmpty());
    }

    // Checks the required field first, then the id, and only then sends. Each failed check shows
    // its own text and throws DocFormCheck, so send never runs after one.
    QCoro::Task<> _save()
    {
        // A field of spaces counts as blank, in line with send, which trims the text. Without a
        // required field nothing is blank.
        const bool blank = _requiredInput && _requiredInput->text().trimmed().isEmpty();
        // Shows the line or takes it away again, so a corrected field loses its mark on the next
        // save.
        _required->setVisible(blank);
        if (blank) {
            _requiredInput->setFocus();
            throw DocFormCheck();
        }
        // Removes the message of an earlier failed attempt before trying again.
        _setError({});
        std::optional<qint64> id;
        if (_record) {
            // An edit without a readable id would go as a create and make a second record.
            id = asInt(member(*_record, "id"));
            if (!id) {
                _setError(docText(u"doc.khong_co_ma"_s,
                                  u"Bản ghi này không có mã hợp lệ nên không lưu được."_s));
                throw DocFormCheck();
            }
        }
        co_await send(id);
    }

    std::optional<json::object> _record;
    // What record() refers to when there is no record. It is a member so that the returned
    // reference lives as long as the dialog.
    json::object _none;
    QLabel *_error = nullptr;
    QLabel *_required = nullptr;
    QLineEdit *_requiredInput = nullptr;
};

// Creates or edits a category. The constructor fills the fields from the record, and send reads
// them back into a request body.
class _CategoryFormDialog : public DocFormDialog {
public:
    // The title may test record although the same call moves it away: a moved-from std::optional
    // still has a value, so the order in which the arguments are evaluated does not matter.
    _CategoryFormDialog(DocRepository *repo, std::optional<json::object> record, QWidget *parent)
        : DocFormDialog(record ? docText(u"doc.sua_dm"_s, u"Sửa danh mục"_s)
                               : docText(u"doc.them_dm_title"_s, u"Thêm danh mục"_s),
                        440, std::move(record), parent),
          _repo(repo)
    {
        setObjectName(u"categoryDialog"_s);
        // The parameter hides the method of the same name and has been moved from by now, hence
        // this->.
        const json::object &r = this->record();
        _name = new QLineEdit(asStr(member(r, "name")));
        _name->setObjectName(u"categoryName"_s);
        _description = docTextBox(asStr(member(r, "description")), 2, u"categoryDescription"_s);
        _sort = docSortField(docSortText(member(r, "sort_order")));
        body()->addWidget(requiredField(docText(u"common.ten"_s, u"Tên"_s), _name));
        body()->addWidget(formField(docText(u"doc.mo_ta"_s, u"Mô tả"_s), _description));
        body()->addWidget(formField(docText(u"termpages.field_sort_order"_s, u"Thứ tự"_s), _sort));
    }

protected:
    // Reads every field before the wait. A sort order that is not a number goes out as 0 without
    // an error.
    QCoro::Task<> send(std::optional<qint64> id) override
    {
        json::object body;
        body["name"] = toJson(_name->text().trimmed());
        body["description"] = toJson(_description->toPlainText().trimmed());
        body["sort_order"] = docSortOrder(_sort->text());
        co_await _repo->saveCategory(std::move(body), id);
    }

private:
    DocRepository *_repo;
    QLineEdit *_name;
    QPlainTextEdit *_description;
    QLineEdit *_sort;
};

// Creates or edits an article. The categories are read only in the constructor, so a list that
// changes later does not reach an open dialog.
class _ArticleFormDialog : public DocFormDialog {
public:
    _ArticleFormDialog(DocRepository *repo, const QList<json::object> &categories,
                       std::optional<json::object> record, QWidget *parent)
        : DocFormDialog(record ? docText(u"doc.sua_bai"_s, u"Sửa bài viết"_s)
                               : docText(u"doc.them_bai_title"_s, u"Thêm bài viết"_s),
                        560, std::move(record), parent),
          _repo(repo)
    {
        setObjectName(u"articleDialog"_s);
        const json::object &r = this->record();
        auto *fields = new QWidget;
        auto *column = new QVBoxLayout(fields);
        column->setContentsMargins(0, 0, 0, 0);
        _title = new QLineEdit(asStr(member(r, "title")));
        _title->setObjectName(u"articleTitle"_s);
        _category = new QComboBox;
        _category->setObjectName(u"articleCategory"_s);
        // The entry for no category. Its data is 0, which send passes on as category_id.
        _category->addItem(docText(u"doc.chon_dm"_s, u"— Chọn danh mục —"_s), qint64(0));
        for (const json::object &c : categories)
            _category->addItem(asStr(member(c, "name")), asInt(member(c, "id")).value_or(0));
        // 0 for a new article or one without a readable category; the combo box then stays on its
        // first entry.
        const qint64 chosen = asInt(member(r, "category_id")).value_or(0);
        if (chosen != 0) {
            // findData gives -1 when the id is not in the list. With categories 3 and 5 loaded and
            // 7 chosen, an entry for 7 is added at index 3, behind the "none" entry and the two
            // others, and named "#7" if the record has no category name. Otherwise saving another
            // change would send 0 and drop the category.
            const int at = _category->findData(chosen);
            if (at >= 0) {
                _category->setCurrentIndex(at);
            } else {
                // A category not among the loaded ones stays chosen under its id.
                _category->addItem(asStr(member(r, "category_name")).isEmpty()
                                       ? u"#"_s + QString::number(chosen)
                                       : asStr(member(r, "category_name")),
                                   chosen);
                _category->setCurrentIndex(_category->count() - 1);
            }
        }
        _excerpt = docTextBox(asStr(member(r, "excerpt")), 2, u"articleExcerpt"_s);
        _content = docTextBox(asStr(member(r, "content")), 8, u"articleContent"_s);
        _sort = docSortField(docSortText(member(r, "sort_order")));
        _published = new QCheckBox(docText(u"doc.dang_bai"_s, u"Đăng bài"_s));
        _published->setObjectName(u"articlePublished"_s);
        _published->setChecked(asFlag(member(r, "is_published")));
        column->addWidget(requiredField(docText(u"doc.col_title"_s, u"Tiêu đề"_s), _title));
        column->addWidget(formField(docText(u"doc.danh_muc"_s, u"Danh mục"_s), _category));
        column->addWidget(formField(docText(u"doc.tom_tat"_s, u"Tóm tắt"_s), _excerpt));
        column->addWidget(formField(docText(u"doc.noi_dung"_s, u"Nội dung"_s), _content));
        column->addWidget(formField(docText(u"termpages.field_sort_order"_s, u"Thứ tự"_s), _sort));
        column->addWidget(_published);
        // The dialog's own body scrolls when the window is short.
        body()->addWidget(fields);
    }

protected:
    QCoro::Task<> send(std::optional<qint64> id) override
    {
        json::object body;
        body["title"] = toJson(_title->text().trimmed());
        // The id stored with the chosen entry, not its position in the box.
        body["category_id"] = _category->currentData().toLongLong();
        // Unlike the title and the excerpt, the content is not trimmed: its leading spaces and
        // closing blank lines are kept.
        body["content"] = toJson(_content->toPlainText());
        body["excerpt"] = toJson(_excerpt->toPlainText().trimmed());
        body["sort_order"] = docSortOrder(_sort->text());
        // Sent as the number 1 or 0, not as a JSON boolean.
        body["is_published"] = _published->isChecked() ? 1 : 0;
        co_await _repo->saveArticle(std::move(body), id);
    }

private:
    DocRepository *_repo;
    QLineEdit *_title;
    QComboBox *_category;
    QPlainTextEdit *_excerpt;
    QPlainTextEdit *_content;
    QLineEdit *_sort;
    QCheckBox *_published;
};

// A square button with an icon and no text. The tip therefore also serves as its accessible name,
// which is what a screen reader can announce.
WebButton *docRowButton(char32_t icon, const QColor &color, const QString &tip, const QString &name,
                        std::function<void()> onPressed)
{
    auto *b = new WebButton({}, std::move(onPressed), {.icon = icon, .color = color});
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setFixedSize(28, 28);
    return b;
}

// A row with the add button at its right end. An empty callback gives the row without a button,
// which is how _buildArticles leaves it out for staff who may not create.
QWidget *docAddRow(const QString &label, const QString &name, std::function<void()> onPressed)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch(1);
    // Has to be tested before the callback is moved into the button.
    if (onPressed) {
        auto *b = new WebButton(label, std::move(onPressed), {.icon = Glyph::plus});
        b->setObjectName(name);
        b->setAccessibleName(label);
        line->addWidget(b);
    }
    return row;
}

} // namespace

// One right covers everything on the categories tab, whereas creating, editing and deleting
// articles are checked one by one.
bool DocPage::_canManageCat() const
{
    return _ctx.can(u"doc.categories.manage"_s);
}

bool DocPage::_canCreate() const
{
    return _ctx.can(u"doc.articles.create"_s);
}

bool DocPage::_canEdit() const
{
    return _ctx.can(u"doc.articles.edit"_s);
}

bool DocPage::_canDelete() const
{
    return _ctx.can(u"doc.articles.delete"_s);
}

// Makes a list whose request brings all rows at once. The page number is therefore ignored, and
// wholeList turns the rows into the page that ListFrame works with. Each load calls fetch again,
// and the table callback receives only the rows.
ListFrame *DocPage::_listFrame(std::function<QCoro::Task<Rows>()> fetch,
                               std::function<QWidget *(const Rows &)> table)
{
    auto *list = new ListFrame(
        [fetch = std::move(fetch)](qint64) {
            return readAs<Rows>(fetch(), [](Rows rows) { return wholeList(std::move(rows)); });
        },
        [table = std::move(table)](const ListPage &shown) { return table(shown.rows); },
        {.card = WebCardOptions{.padding = {}}}, this);
    // The frame is a child of the page but in no layout yet; left visible, it would show at the
    // page's top left corner until _listTab places it.
    list->hide();
    return list;
}

// Puts the add row above a list that already exists. The tab and its column are new, but the list
// is made in _listFrame with the page as its parent.
QWidget *DocPage::_listTab(ListFrame *list, QWidget *add)
{
    QVBoxLayout *column = nullptr;
    // Sets column to the layout of the tab it returns; column is null before this call.
    QWidget *tab = docTabColumn(column);
    column->addWidget(add);
    column->addWidget(keptInTab(list, this));
    column->addStretch(1);
    return tab;
}

// Without the right to manage categories the tab holds just a message, and the list is not placed
// in it.
QWidget *DocPage::_buildCategories()
{
    if (!_canManageCat())
        return docCentred(
            docText(u"doc.khong_quyen_dm"_s, u"Bạn không có quyền quản lý danh mục."_s),
            u"noPermission"_s);
    // No record means the dialog opens to create one.
    return _listTab(_categories,
                    docAddRow(docText(u"doc.them_dm"_s, u"Thêm danh mục"_s), u"addCategory"_s,
                              [this] { runDetached(_categoryForm(std::nullopt), {}, &_life); }));
}

// Builds one row per category. The cells have to be added in the order of the column headings
// given to WebTable below.
QWidget *DocPage::_categoriesTable(const Rows &categories)
{
    const QString edit = docText(u"common.sua"_s, u"Sửa"_s);
    const QString del = docText(u"common.xoa"_s, u"Xóa"_s);
    QList<WebRow> rows;
    for (const json::object &c : categories) {
        auto *actions = new QWidget;
        auto *line = new QHBoxLayout(actions);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        // Without a readable id neither an edit nor a delete could name its record, so the row
        // gets no buttons.
        if (rowId(c)) {
            // The record is copied into the callbacks, because a button is pressed long after the
            // loop's reference has gone.
            line->addWidget(docRowButton(Glyph::pen, AppColor::secondary, edit, u"editCategory"_s,
                                         [this, c] { runDetached(_categoryForm(c), {}, &_life); }));
            line->addWidget(
                docRowButton(Glyph::trash, kDocAdminRed, del, u"deleteCategory"_s,
                             [this, c] { runDetached(_deleteCategory(c), {}, &_life); }));
        }
        // Keeps the buttons at the left of the cell; in a row without buttons it is all the cell
        // holds.
        line->addStretch(1);
        WebRow row;
        row << WebCell(asStr(member(c, "name")));
        row << WebCell(asStr(member(c, "slug")));
        row << WebCell(asStr(member(c, "article_count")));
        row << WebCell::widget(actions);
        rows << row;
    }
    auto *table = new WebTable({{docText(u"common.ten"_s, u"Tên"_s), 2},
                                {u"Slug"_s, 1},
                                {docText(u"doc.so_bai"_s, u"Số bài"_s), 1},
                                {docText(u"common.thao_tac"_s, u"Thao tác"_s), 1}},
                               std::move(rows));
    table->setObjectName(u"categoriesTable"_s);
    return table;
}

// Viewing and creating are separate rights: without the first there is only a message, without the
// second the list appears with no add button.
QWidget *DocPage::_buildArticles()
{
    if (!_canViewArticles())
        return docCentred(docText(u"doc.khong_quyen"_s, u"Bạn không có quyền xem tài liệu."_s),
                          u"noPermission"_s);
    // Stays empty without the right to create, and docAddRow then draws no button.
    std::function<void()> add;
    if (_canCreate())
        add = [this] { runDetached(_articleForm(std::nullopt), {}, &_life); };
    return _listTab(_articles, docAddRow(docText(u"doc.them_bai"_s, u"Thêm bài viết"_s),
                                         u"addArticle"_s, std::move(add)));
}

// Builds one row per article, with the cells in the order of the headings. The edit and delete
// buttons each depend on their own right as well as on a readable id.
QWidget *DocPage::_articlesTable(const Rows &articles)
{
    // Asked once for the whole table, so all its rows follow the same rights.
    const bool canEdit = _canEdit();
    const bool canDelete = _canDelete();
    const QString edit = docText(u"common.sua"_s, u"Sửa"_s);
    const QString del = docText(u"common.xoa"_s, u"Xóa"_s);
    QList<WebRow> rows;
    for (const json::object &a : articles) {
        auto *actions = new QWidget;
        auto *line = new QHBoxLayout(actions);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        const bool usable = rowId(a).has_value();
        if (canEdit && usable)
            line->addWidget(docRowButton(Glyph::pen, AppColor::secondary, edit, u"editArticle"_s,
                                         [this, a] { runDetached(_articleForm(a), {}, &_life); }));
        if (canDelete && usable)
            line->addWidget(
                docRowButton(Glyph::trash, kDocAdminRed, del, u"deleteArticle"_s,
                             [this, a] { runDetached(_deleteArticle(a), {}, &_life); }));
        line->addStretch(1);
        const bool published = asFlag(member(a, "is_published"));
        WebRow row;
        row << WebCell(asStr(member(a, "title")));
        row << WebCell(asStr(member(a, "category_name")));
        row << WebCell(asStr(member(a, "views")));
        row << WebCell::badge(published ? docText(u"doc.da_dang"_s, u"Đã đăng"_s)
                                        : docText(u"doc.nhap"_s, u"Nháp"_s),
                              published ? kDocAdminGreen : kDocAdminGrey);
        row << WebCell::widget(actions);
        rows << row;
    }
    auto *table = new WebTable({{docText(u"doc.col_title"_s, u"Tiêu đề"_s), 2},
                                {docText(u"doc.danh_muc"_s, u"Danh mục"_s), 1},
                                {docText(u"doc.luot_xem"_s, u"Lượt xem"_s), 1},
                                {docText(u"common.trang_thai"_s, u"Trạng thái"_s), 1},
                                {docText(u"common.thao_tac"_s, u"Thao tác"_s), 1}},
                               std::move(rows));
    table->setObjectName(u"articlesTable"_s);
    return table;
}

// Opens the dialog to create a category, or to edit the given one, and reloads the category list
// if the server's data changed.
QCoro::Task<> DocPage::_categoryForm(std::optional<Object> record)
{
    // Taken before the first wait: the page may be destroyed while the dialog is open, and this is
    // how the code after the wait finds out.
    auto alive = _life.watch();
    auto *dialog = new _CategoryFormDialog(_repo, std::move(record), window());
    const DialogEnd saved = co_await openSaveDialog(dialog);
    // Nothing changed means nothing to load. The page's lifetime is tested before _categories is
    // touched, since that member goes with the page.
    if (!saved.changedServer() || alive.expired())
        co_return;
    co_await _categories->load();
}

QCoro::Task<> DocPage::_articleForm(std::optional<Object> record)
{
    auto alive = _life.watch();
    // The categories to choose from: the list's, or asked for now; the form opens without them
    // when that fails.
    Rows categories;
    // Rows already on the categories tab are used as they are, which spares a request.
    if (_categories->shown()) {
        categories = _categories->shown()->rows;
    } else {
        // Kept until the page is known to be alive, because the message is shown through
        // _articles, a member of the page.
        std::exception_ptr failure;
        try {
            categories = co_await _repo->categories();
        } catch (...) {
            failure = std::current_exception();
        }
        // Needed after the wait for the categories as well: both the message and the dialog use
        // members of the page.
        if (alive.expired())
            co_return;
        // The failure is reported on the article list and the form still opens. An edited article
        // keeps its category even then, because the dialog adds an entry for an id it does not
        // find.
        if (failure)
            _articles->tell(failureText(failure));
    }
    auto *dialog = new _ArticleFormDialog(_repo, categories, std::move(record), window());
    const DialogEnd saved = co_await openSaveDialog(dialog);
    // A second test of the lifetime, as the page can also go away while the dialog is open.
    if (!saved.changedServer() || alive.expired())
        co_return;
    co_await _articles->load();
}

// Shared by both kinds of record. This is a plain function that returns the task of the list, not
// a coroutine of its own, so whatever the task needs is moved into the step rather than referred
// to.
QCoro::Task<> DocPage::_deleteFrom(ListFrame *list, QString title, QString text,
                                   std::optional<qint64> id,
                                   std::function<QCoro::Task<>(qint64)> remove)
{
    // The title carries the question itself, such as "Xoá danh mục?", and the text under it is the
    // name of the record.
    ListDelete step{.question = std::move(text),
                    .id = id,
                    .remove = std::move(remove),
                    .title = std::move(title),
                    .yes = docText(u"common.dong_y"_s, u"Đồng ý"_s),
                    .no = docText(u"common.huy"_s, u"Hủy"_s)};
    // The caller expects a task without a result, so the one from deleteAfterQuestion is dropped.
    return withoutAnswer(list->deleteAfterQuestion(std::move(step)));
}

// The name and the id are read from the record before the task is made, so the record need not
// outlive this call.
QCoro::Task<> DocPage::_deleteCategory(Object record)
{
    // Captures the repository pointer instead of the page, so the delete request itself does not
    // reach through this.
    return _deleteFrom(_categories, docText(u"doc.xoa_dm"_s, u"Xoá danh mục?"_s),
                       asStr(member(record, "name")), rowId(record),
                       [repo = _repo](qint64 id) { return repo->deleteCategory(id); });
}

// Works like _deleteCategory, with the article list, the title in place of the name, and the
// article request.
QCoro::Task<> DocPage::_deleteArticle(Object record)
{
    return _deleteFrom(_articles, docText(u"doc.xoa_bai"_s, u"Xoá bài viết?"_s),
                       asStr(member(record, "title")), rowId(record),
                       [repo = _repo](qint64 id) { return repo->deleteArticle(id); });
}
