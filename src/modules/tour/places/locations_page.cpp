/*
 * Lists places with search and filters, and lets staff with the right permission add, edit, delete
 * or bulk-add them. The list fetches with the current _search, _continent and _country, and each
 * answer passes through _showAnswer(), which keeps the parent options and country counts and
 * rebuilds the filter bar if the countries changed. _openForm() gives the dialog a save closure
 * that runs _save(), which reloads the list on success. Writes started from the bar go through
 * _gate, and the coroutines test a watch on _life after they wait.
 */
#include "modules/tour/places/locations_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/frames/question_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/search_field.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/tour_list_body.h"
#include "modules/tour/tour_sales_form.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLocationFormWidth = 420;
constexpr char32_t kLocationGlobeGlyph = 0xF0AC;
constexpr char32_t kLocationFlagGlyph = 0xF024;

// The key is the last part only: "title" is looked up as "admin.app.tour_locations.title".
QString locationsText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.tour_locations."_s + key, fallback, params);
}

QString locationsCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

// Text that tourReal() cannot read becomes null rather than 0, because 0 is a real latitude and
// longitude.
json::value locationCoordinate(const QString &text)
{
    const std::optional<double> value = tourReal(text);
    return value ? json::value(*value) : json::value(nullptr);
}

using LocationSave = std::function<QCoro::Task<json::object>(json::object body)>;

// The add and edit form. "Lưu" hands the body to the page's save; the form closes once the save
// went through and keeps everything typed when the server refused it.
class LocationFormDialog : public TourSalesForm {
public:
    LocationFormDialog(QList<json::object> parents, std::optional<json::object> record,
                       LocationSave save, QWidget *parent);

protected:
    QCoro::Task<> save() override;

private:
    QLineEdit *_line(const char *key, const QString &text, Qt::InputMethodHints hints = {});
    QString _text(const char *key) const;
    json::object _body() const;

    // The form does not know which record it saves: the page's closure carries the id.
    LocationSave _saveAction;
    // The working copy of the texts; the drop-downs keep theirs below.
    QHash<QString, QLineEdit *> _fields;
    // No value means nothing is chosen, and _body() sends that as null.
    std::optional<QString> _continent;
    std::optional<qint64> _parentId;
    QString _status;
};

// Creates a text field and registers it under its key, which is also how _body() finds it. Each
// key must be used once, because a second insert would replace the first field in the hash and its
// text would no longer be read.
QLineEdit *LocationFormDialog::_line(const char *key, const QString &text,
                                     Qt::InputMethodHints hints)
{
    auto *field = new QLineEdit(text);
    field->setObjectName(u"location_"_s + QLatin1StringView(key));
    field->setInputMethodHints(hints);
    _fields.insert(QLatin1StringView(key), field);
    return field;
}

// An unknown key gives an empty text instead of failing, so the keys here and in _line() have to
// match exactly.
QString LocationFormDialog::_text(const char *key) const
{
    const QLineEdit *field = _fields.value(QLatin1StringView(key));
    return field ? field->text() : QString();
}

// Without a record the form creates a place and starts empty; with one it starts from the record's
// values. Text fields are read back from their widgets at save time, while the three drop-downs
// write each choice into a member at once.
LocationFormDialog::LocationFormDialog(QList<json::object> parents,
                                       std::optional<json::object> record, LocationSave save,
                                       QWidget *parent)
    : TourSalesForm(u"locationForm"_s, u"locationForm"_s,
                    record ? locationsText(u"sua"_s, u"Sửa địa điểm"_s)
                           : locationsText(u"them"_s, u"Thêm địa điểm"_s),
                    parent),
      _saveAction(std::move(save))
{
    setCreates(!record);
    const json::object empty;
    // A reference to either the record or the empty object, so the lines below need no separate
    // case for a new place. Both outlive textOf, which is used only in this constructor.
    const json::object &r = record ? *record : empty;
    const auto textOf = [&r](std::string_view key) {
        const json::value &v = member(r, key);
        return v.is_null() ? QString() : asStr(v);
    };
    // Another JSON type counts as no continent chosen.
    if (member(r, "continent").is_string())
        _continent = asStr(member(r, "continent"));
    _parentId = asInt(member(r, "parent_id"));
    _status = textOf("status");
    // Covers a new place as well as a record without a status, so the drop-down starts on a real
    // choice.
    if (_status.isEmpty())
        _status = u"active"_s;

    // Only a hint to on-screen keyboards. It does not reject other characters, so the text is
    // still parsed in locationCoordinate().
    constexpr auto number = Qt::ImhFormattedNumbersOnly;
    QLineEdit *name = _line("name", textOf("name"));
    QLineEdit *city = _line("city", textOf("city"));
    QLineEdit *country = _line("country", textOf("country"));
    QLineEdit *region = _line("region", textOf("region"));
    QLineEdit *latitude = _line("latitude", textOf("latitude"), number);
    QLineEdit *longitude = _line("longitude", textOf("longitude"), number);

    const QString choose = locationsCommon(u"chon"_s, u"-- Chọn --"_s);
    auto *continent = formDropdown<QString>(
        _continent, withStoredOption(LocationsPage::_continents(), _continent.value_or(QString())),
        [this](std::optional<QString> v) { _continent = std::move(v); }, {.emptyLabel = choose});
    continent->setObjectName(u"location_continent"_s);

    // A parent the options do not hold stays chosen rather than being dropped by a save.
    auto *parentBox = formDropdown<qint64>(_parentId, idOptions(parents, _parentId),
                                           [this](std::optional<qint64> v) { _parentId = v; },
                                           {.emptyLabel = choose});
    parentBox->setObjectName(u"location_parent_id"_s);

    // Has no empty entry, unlike the two drop-downs above, and a cleared value falls back to
    // "active", so a status is always sent.
    auto *status = formDropdown<QString>(
        _status,
        withStoredOption({{u"active"_s, locationsCommon(u"hoat_dong"_s, u"Hoạt động"_s)},
                          {u"inactive"_s, locationsCommon(u"tam_dung"_s, u"Tạm dừng"_s)}},
                         _status),
        [this](std::optional<QString> v) { _status = v.value_or(u"active"_s); });
    status->setObjectName(u"location_status"_s);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(formField(locationsCommon(u"ten"_s, u"Tên"_s), name));
    column->addWidget(formField(locationsText(u"thanh_pho"_s, u"Thành phố"_s), city));
    column->addWidget(formField(locationsText(u"quoc_gia"_s, u"Quốc gia"_s), country));
    column->addWidget(formField(locationsText(u"chau_luc"_s, u"Châu lục"_s), continent));
    column->addWidget(formField(locationsText(u"khu_vuc"_s, u"Khu vực"_s), region));
    column->addWidget(formField(locationsText(u"cha"_s, u"Địa điểm cha"_s), parentBox));
    column->addWidget(formField(locationsText(u"vi_do"_s, u"Vĩ độ"_s), latitude));
    column->addWidget(formField(locationsText(u"kinh_do"_s, u"Kinh độ"_s), longitude));
    column->addWidget(formField(locationsCommon(u"trang_thai"_s, u"Trạng thái"_s), status));
    layOut(content, column, kLocationFormWidth, 600,
           {name, city, country, continent, region, parentBox, latitude, longitude, status});
}

// Sends every field, changed or not. Nothing chosen for continent or parent goes out as an
// explicit null rather than a missing key, which lets an edit clear a value stored before.
json::object LocationFormDialog::_body() const
{
    json::object body;
    body["name"] = toJson(_text("name"));
    body["city"] = planTextOrNull(_text("city"));
    body["country"] = planTextOrNull(_text("country"));
    body["continent"] =
        _continent && !_continent->isEmpty() ? toJson(*_continent) : json::value(nullptr);
    body["region"] = planTextOrNull(_text("region"));
    body["parent_id"] = _parentId ? json::value(*_parentId) : json::value(nullptr);
    body["latitude"] = locationCoordinate(_text("latitude"));
    body["longitude"] = locationCoordinate(_text("longitude"));
    body["status"] = toJson(_status);
    return body;
}

QCoro::Task<> LocationFormDialog::save()
{
    // The body is a local of this coroutine, so it stays alive for as long as the submit is
    // awaited.
    const json::object body = _body();
    co_await submitBody(_saveAction, body);
}

// The cells must stay in the order of the columns declared in the LocationsPage constructor: name,
// city, country, continent, status. A status other than exactly "active" gets the inactive badge.
WebRow locationCells(const json::object &l)
{
    WebRow row;
    row << tourOneLine(asStr(member(l, "name")), {}, QFont::DemiBold);
    row << tourOneLine(asStr(member(l, "city")));
    row << WebCell(asStr(member(l, "country")));
    row << WebCell(LocationsPage::_continentLabel(asStr(member(l, "continent"))));
    row << tourActiveBadge(asStr(member(l, "status")) == u"active"_s);
    return row;
}

} // namespace

LocationsPage::LocationsPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    // Created before the list because tourListFrame() takes it. Its callbacks read _list only when
    // they run, by which time the constructor has set it.
    _gate = new ActionRunner(
        this, [this] { return _list->load(); }, [this](const QString &m) { _list->tell(m); });
    setObjectName(u"locationsPage"_s);
    _column = tourPageColumn(this);
    _column->addWidget(new PageHeader(locationsText(u"title"_s, u"Địa điểm"_s)));
    // A fixed slot for the filter bar: _showAnswer() can drop and rebuild the bar inside it
    // without changing the order of the page's column.
    auto *barHolder = new QWidget;
    _barLayout = new QVBoxLayout(barHolder);
    _barLayout->setContentsMargins(0, 0, 0, 0);
    _column->addWidget(barHolder);
    _list = tourListFrame(
        this, _gate,
        {.title = locationsText(u"danh_sach"_s, u"Danh sách địa điểm"_s),
         .fetch =
             [this](qint64 page) {
                 // The filters are read at each fetch, so turning to another page keeps the
                 // current search, continent and country.
                 return planPageOf(_repo->locations(page, _search, _continent, _country), page);
             },
         .columns = {{locationsCommon(u"ten"_s, u"Tên"_s), 2},
                     {locationsText(u"thanh_pho"_s, u"Thành phố"_s), 2},
                     {locationsText(u"quoc_gia"_s, u"Quốc gia"_s), 1},
                     {locationsText(u"chau_luc"_s, u"Châu lục"_s), 1},
                     {locationsCommon(u"trang_thai"_s, u"Trạng thái"_s), 1}},
         .cells = locationCells,
         .tableName = u"locationsTable"_s,
         .emptyText = locationsText(u"trong"_s, u"Chưa có địa điểm nào."_s),
         .canManage = [this] { return _ctx.can(u"tour.locations.manage"_s); },
         .editName = u"editLocationButton"_s,
         .edit = [this](std::optional<qint64> id) { return _openForm(id); },
         .deleteName = u"deleteLocationButton"_s,
         .deleteQuestion =
             [](const json::object &row) {
                 // The name fills the placeholder: for a place called "Hội An" the fallback text
                 // asks Xóa địa điểm "Hội An"?
                 return locationsText(u"xoa_noi_dung"_s, u"Xóa địa điểm \"{name}\"?"_s,
                                      {{u"name"_s, toJson(asStr(member(row, "name")))}});
             },
         .deleteRecord = [this](qint64 id) { return withoutAnswer(_repo->deleteLocation(id)); },
         .held = {u"addLocationButton"_s, u"seedPopularButton"_s, u"seedVnButton"_s}});
    // Each loaded answer also carries the data for the filter bar and the form, so it goes to
    // _showAnswer() besides the table.
    _list->setOnLoaded([this](const ListPage &shown) { _showAnswer(shown); });
    _column->addWidget(_list);
    _column->addStretch(1);
    // Builds the bar with no countries yet. It comes after the list is in the column, because
    // _showSeeded() looks up the list's position there when it has a card to place.
    _showAnswer({});
    _list->reload();
}

LocationsPage::~LocationsPage()
{
    _life.end();
}

// The codes are what the form saves and the filter sends; only the labels are translated. The
// order here is the order of the drop-downs.
QList<std::pair<QString, QString>> LocationsPage::_continents()
{
    return {
        {u"asia"_s, locationsText(u"cont_asia"_s, u"Châu Á"_s)},
        {u"europe"_s, locationsText(u"cont_europe"_s, u"Châu Âu"_s)},
        {u"north_america"_s, locationsText(u"cont_north_america"_s, u"Bắc Mỹ"_s)},
        {u"south_america"_s, locationsText(u"cont_south_america"_s, u"Nam Mỹ"_s)},
        {u"africa"_s, locationsText(u"cont_africa"_s, u"Châu Phi"_s)},
        {u"oceania"_s, locationsText(u"cont_oceania"_s, u"Châu Đại Dương"_s)},
    };
}

// Turns a stored code into its label: "asia" gives the label for Asia, while an empty code or one
// outside the list gives a dash.
QString LocationsPage::_continentLabel(const QString &code)
{
    if (!code.isEmpty())
        for (const auto &[c, label] : _continents())
            if (c == code)
                return label;
    return u"—"_s;
}

// Builds the bar from _search, _continent and _country, so a rebuilt bar shows the same text and
// choices as the one it replaces.
QWidget *LocationsPage::_filters()
{
    auto *bar = new QWidget;
    auto *flow = new FlowLayout(8, 8, bar);
    flow->setContentsMargins(0, 0, 0, 0);
    QLineEdit *search = searchField(locationsCommon(u"tim_kiem"_s, u"Tìm kiếm"_s), 260,
                                    [this] { _list->restart(); });
    search->setObjectName(u"locationsSearch"_s);
    search->setText(_search);
    // Connected after setText(), so restoring the text does not count as a change. _search follows
    // the field from here on, and the restart callback given above fetches with it.
    connect(search, &QLineEdit::textChanged, this, [this](const QString &text) { _search = text; });
    flow->addWidget(search);

    const QString all = locationsCommon(u"tat_ca"_s, u"Tất cả"_s);
    const auto refilter = [this] { _list->restart(); };
    auto *continent = formDropdown<QString>(_continent, _continents(),
                                            [this, refilter](std::optional<QString> v) {
                                                // Stored before the restart, because the fetch reads
                                                // the member and would otherwise still use the old
                                                // filter.
                                                _continent = std::move(v);
                                                refilter();
                                            },
                                            {.emptyLabel = all});
    continent->setObjectName(u"locationsContinent"_s);
    flow->addWidget(formField(locationsText(u"chau_luc"_s, u"Châu lục"_s), continent));

    FormDropdown<QString>::Options countries;
    // The option's value is the bare name and its label adds the count: a country "Japan" with a
    // "cnt" of 12 shows "Japan (12)" but filters by "Japan". A missing count shows as 0.
    for (const json::object &c : std::as_const(_countryCounts)) {
        const QString name = asStr(member(c, "country"));
        countries.append(
            {name, name + u" ("_s + QString::number(asInt(member(c, "cnt")).value_or(0)) + u')'});
    }
    auto *country =
        formDropdown<QString>(_country, withStoredOption(countries, _country.value_or(QString())),
                              [this, refilter](std::optional<QString> v) {
                                  _country = std::move(v);
                                  refilter();
                              },
                              {.emptyLabel = all});
    country->setObjectName(u"locationsCountry"_s);
    flow->addWidget(formField(locationsText(u"quoc_gia"_s, u"Quốc gia"_s), country));

    // Without this permission the bar holds only the search and the two filters.
    if (_ctx.can(u"tour.locations.manage"_s)) {
        auto *add =
            new WebButton(locationsCommon(u"them"_s, u"Thêm"_s),
                          [this] { _gate->run([=, this] { return _openForm(std::nullopt); }); },
                          {.icon = Glyph::plus});
        add->setObjectName(u"addLocationButton"_s);
        auto *popular = new WebButton(locationsText(u"seed_popular"_s, u"Thêm điểm đến phổ biến"_s),
                                      [this] { _gate->run([=, this] { return _seed(true); }); },
                                      {.icon = kLocationGlobeGlyph, .color = AppColor::info});
        popular->setObjectName(u"seedPopularButton"_s);
        auto *vn = new WebButton(locationsText(u"seed_vn"_s, u"Thêm 34 tỉnh/thành VN"_s),
                                 [this] { _gate->run([=, this] { return _seed(false); }); },
                                 {.icon = kLocationFlagGlyph, .color = AppColor::success});
        vn->setObjectName(u"seedVnButton"_s);
        // Held from the start: the bar is drawn before the list has loaded, and again later.
        for (WebButton *b : {add, popular, vn}) {
            _gate->hold(b);
            flow->addWidget(b);
        }
    }
    return bar;
}

// Runs after each load and once from the constructor with an empty page. It refreshes the kept
// options, rebuilds the bar if needed and draws the result card again.
void LocationsPage::_showAnswer(const ListPage &shown)
{
    // A page without an answer keeps the options from the last one instead of emptying the
    // drop-downs.
    if (!shown.answer.empty()) {
        _parents = asList(planLookUp(shown.answer, "parent_options"));
        _countryCounts = asList(planLookUp(shown.answer, "country_counts"));
    }
    // The bar is rebuilt only when the country entries change, so typing keeps its focus.
    QString countries;
    // Joins names and counts into one text to compare. The separators keep entries apart: without
    // them "A1" with count 2 and "A" with count 12 would both read "A12".
    for (const json::object &c : std::as_const(_countryCounts))
        countries += asStr(member(c, "country")) + u'\x1f' + asStr(member(c, "cnt")) + u'\x1e';
    // The bar carries the text it was built from as a property, so the comparison is with what is
    // really on screen. With no bar yet it is built in any case.
    const bool rebuildBar = !_bar || _bar->property("countries").toString() != countries;
    if (rebuildBar) {
        // Has to be read before the old bar is dropped, since its search field goes with it. The
        // new field then takes the focus back.
        const bool hadFocus =
            _bar && _bar->findChild<QLineEdit *>() && _bar->findChild<QLineEdit *>()->hasFocus();
        dropTourWidgets({&_bar});
        _bar = _filters();
        _bar->setProperty("countries", countries);
        _barLayout->addWidget(_bar);
        if (hadFocus)
            _bar->findChild<QLineEdit *>()->setFocus();
    }
    _showSeeded();
}

// Drops the old card and builds a new one from _seeded, if that is set. It also runs after each
// load, so a reload does not lose the message.
void LocationsPage::_showSeeded()
{
    dropTourWidgets({&_seedCard});
    if (_seeded) {
        QLabel *text = wrappedLabel(*_seeded, AppColor::success);
        text->setObjectName(u"seedResultText"_s);
        _seedCard = new WebCard(text, {.accent = AppColor::success});
        _seedCard->setObjectName(u"seedResultCard"_s);
        // The position is looked up at each insert, which puts the card directly above the list
        // whatever stands before it.
        _column->insertWidget(_column->indexOf(_list), _seedCard);
    }
}

// Opens the form for a new place when there is no id. With an id the record is fetched first, and
// the form does not open if none comes back.
QCoro::Task<> LocationsPage::_openForm(std::optional<qint64> id)
{
    const std::weak_ptr<void> alive = _life.watch();
    std::optional<json::object> record;
    if (id) {
        record = co_await _list->recordFor(_repo->location(*id));
        if (alive.expired() || !record)
            co_return;
    }
    QList<json::object> parents;
    for (const json::object &p : std::as_const(_parents)) {
        const std::optional<qint64> parentId = asInt(member(p, "id"));
        // Chooses the parents on offer. When editing place 7, entry 7 is left out so that the
        // place cannot become its own parent, while entry 8 stays. When adding, an entry needs a
        // usable id.
        if (id ? parentId != id : parentId.has_value())
            parents.append(p);
    }
    // Binds the id to the save: no id makes _save() create a place, and an id makes it update that
    // one.
    LocationSave save = [this, id](json::object body) { return _save(std::move(body), id); };
    const DialogEnd end = co_await openSavingDialog(
        new LocationFormDialog(std::move(parents), std::move(record), std::move(save), this));
    // A save that may have been done: the list shows whether the place is there.
    if (end.kind() == DialogEnd::maybeSaved && !alive.expired())
        co_await _list->load();
}

// Hands the server's answer back to the form. A refused save leaves as an exception before the
// reload, so the list is not fetched again and the form receives the error.
QCoro::Task<json::object> LocationsPage::_save(json::object body, std::optional<qint64> id)
{
    auto alive = _life.watch();
    json::object answer = co_await _repo->saveLocation(std::move(body), id);
    // The record is saved: the form closes, and a failed reload shows on the page.
    if (!alive.expired())
        _list->reload();
    co_return answer;
}

// Adds a ready-made set of places after a question: the popular destinations when the flag is
// true, otherwise the Vietnamese provinces. It then shows how many were added and loads the list.
QCoro::Task<> LocationsPage::_seed(bool popular)
{
    auto alive = _life.watch();
    const QString question =
        popular ? locationsText(u"confirm_seed"_s,
                                u"Thêm khoảng 50 điểm đến phổ biến? Trùng tên sẽ bị bỏ qua."_s)
                : locationsText(u"confirm_seed_vn"_s,
                                u"Thêm đủ 34 tỉnh/thành phố Việt Nam? Trùng tên sẽ bị bỏ qua."_s);
    const QString title = locationsCommon(u"xac_nhan"_s, u"Xác nhận"_s);
    const QString yes = locationsCommon(u"dong_y"_s, u"Đồng ý"_s);
    const QString no = locationsCommon(u"huy"_s, u"Hủy"_s);
    const bool confirmed = co_await askYesNo(this, title, question, yes, no);
    // The page can also go away while the question is open, so a "yes" alone is not enough to
    // continue.
    if (!confirmed || alive.expired())
        co_return;
    // A failure goes to the runner, which loads the list again after one that may have been done.
    json::object answer;
    if (popular)
        answer = co_await _repo->seedPopularLocations();
    else
        answer = co_await _repo->seedVnProvinces();
    if (alive.expired())
        co_return;
    // A count missing from the answer reads as 0, so the message can still be built.
    const qint64 inserted = asInt(planLookUp(answer, "inserted")).value_or(0);
    const qint64 skipped = asInt(planLookUp(answer, "skipped")).value_or(0);
    // With 30 inserted and 4 skipped the fallback text reads "Đã thêm 30 địa điểm (4 bỏ qua)."
    _seeded = locationsText(u"seeded"_s, u"Đã thêm {inserted} địa điểm ({skipped} bỏ qua)."_s,
                            {{u"inserted"_s, toJson(QString::number(inserted))},
                             {u"skipped"_s, toJson(QString::number(skipped))}});
    // Shown before the list is loaded, so the result can be read even if that load is slow or
    // fails.
    _showSeeded();
    // The buttons wait for the list that shows what was added.
    co_await _list->load();
}
