/*
 * Shows the priced items of one list inside the shared record page and builds the screen that
 * carries it. loadAnswer asks the repository for the list; answerLoaded keeps the services,
 * vehicle types, locations and methods that come in the same answer. cells turns stored ids into
 * names with the first three, and openForm hands all four to the item dialog as its choices, so
 * both depend on answerLoaded having run. openPriceListDetail is the way in: it builds the screen
 * and pushes it.
 */
#include "modules/transport/pricelists/price_list_detail_page.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/frames/form_header.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/web_button.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/pricelists/price_item_form_dialog.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

namespace {

// The columns stand in the order in which cells returns its values, so a change to one needs the
// other. The delete title and name key stay empty because removeRecord asks no question.
RecordPageDescription priceItemsDescription()
{
    return {
        .objectName = u"transportPriceListDetailPage"_s,
        .title = pricingText(u"muc_gia"_s, u"Mức giá"_s),
        .addText = pricingText(u"them_muc"_s, u"Thêm mức giá"_s),
        .permission = u"transport.pricing.manage"_s,
        .listKey = "items",
        .columns = {{pricingText(u"dich_vu"_s, u"Dịch vụ"_s), 1},
                    {pricingText(u"loai_xe"_s, u"Loại xe"_s), 1},
                    {pricingText(u"tuyen"_s, u"Tuyến"_s), 2},
                    {pricingText(u"phuong_thuc"_s, u"Phương thức"_s), 1},
                    {pricingText(u"gia"_s, u"Giá"_s), 1}},
        .deleteTitle = {},
        .deleteNameKey = {},
    };
}

// Anything but an array under "methods" gives an empty list, and the form is then handed no
// methods.
QStringList priceMethodsOf(const json::object &answer)
{
    QStringList methods;
    const json::value &list = member(answer, "methods");
    if (list.is_array())
        for (const json::value &m : list.get_array())
            methods << asStr(m);
    return methods;
}

} // namespace

TransportPriceListDetailPage::TransportPriceListDetailPage(ModuleContext ctx,
                                                           TransportRepository &repo, qint64 listId,
                                                           QWidget *parent)
    : RecordPage(std::move(ctx), repo, priceItemsDescription(), parent), _listId(listId)
{
    // A virtual call from the base constructor would not reach this class's override, so the add
    // button is set here, disabled while no answer is in.
    refreshHeader();
    start();
}

QString TransportPriceListDetailPage::_nameOf(const QList<boost::json::object> &list,
                                              const boost::json::value &stored)
{
    const std::optional<qint64> wanted = asInt(stored);
    for (const json::object &entry : list)
        if (asInt(member(entry, "id")) == wanted)
            return asStr(member(entry, "name"));
    // Reached when no entry matched: null becomes a dash, while a stored 7 gives "#7", so a
    // reference to an absent record stays visible.
    if (stored.is_null())
        return u"—"_s;
    return u"#"_s + asStr(stored);
}

QCoro::Task<boost::json::object> TransportPriceListDetailPage::loadAnswer()
{
    return _repo->priceListDetail(_listId);
}

QCoro::Task<boost::json::object> TransportPriceListDetailPage::deleteRecord(qint64 id)
{
    return _repo->deletePriceListItem(id);
}

void TransportPriceListDetailPage::refreshHeader()
{
    RecordPage::refreshHeader();
    addButton()->setEnabled(answer().has_value());
}

void TransportPriceListDetailPage::answerLoaded(const boost::json::object &answer)
{
    _services = asList(member(answer, "services"));
    _vehicleTypes = asList(member(answer, "vehicle_types"));
    _locations = asList(member(answer, "locations"));
    _methods = priceMethodsOf(answer);
    // The add button was disabled for want of an answer; this checks again now that one has
    // arrived.
    refreshHeader();
}

WebRow TransportPriceListDetailPage::cells(const boost::json::object &item) const
{
    // Locations 3 and 5 named A and B give "A → B"; if 5 is not in the answer, the route reads "A
    // → #5".
    const QString route = _nameOf(_locations, member(item, "from_location_id")) + u" → "_s +
                          _nameOf(_locations, member(item, "to_location_id"));
    return {WebCell(_nameOf(_services, member(item, "service_id"))),
            WebCell(_nameOf(_vehicleTypes, member(item, "vehicle_type_id"))), WebCell(route),
            WebCell(asStr(member(item, "pricing_method"))),
            WebCell(formatMoney(member(item, "price")))};
}

QCoro::Task<DialogEnd>
TransportPriceListDetailPage::openForm(std::optional<boost::json::object> record)
{
    PriceItemChoices choices{_services, _vehicleTypes, _locations, _methods};
    return openSavingDialog(
        new PriceItemFormDialog(*_repo, _listId, std::move(choices), std::move(record), this));
}

// Items go at once: no question first.
QCoro::Task<bool> TransportPriceListDetailPage::removeRecord(boost::json::object record)
{
    ListDelete step = deleteStep(record);
    step.withoutQuestion = true;
    const bool removed = co_await list()->deleteAfterQuestion(std::move(step));
    co_return removed;
}

QWidget *priceListDetailScreen(TransportRepository &repo, ModuleContext ctx, qint64 listId,
                               QString title)
{
    // Made without a parent: the caller has to place it, as openPriceListDetail does by handing it
    // to pushPage.
    auto *screen = new QWidget;
    screen->setObjectName(u"priceListDetailScreen"_s);
    screen->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(screen);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new FormHeader(title, [screen] { closePage(screen); }));
    column->addWidget(new TransportPriceListDetailPage(std::move(ctx), repo, listId), 1);
    return screen;
}

// ctx and title are taken by value so that the coroutine owns them; repo is only referenced and
// must outlive the page.
QCoro::Task<> openPriceListDetail(QWidget *from, TransportRepository &repo, ModuleContext ctx,
                                  qint64 listId, QString title)
{
    co_await pushPage(from, priceListDetailScreen(repo, std::move(ctx), listId, std::move(title)));
}

} // namespace transport
