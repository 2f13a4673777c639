/*
 * Lists the price lists and leads to the items of each. loadAnswer and deleteRecord talk to the
 * repository, cells and actionsCell turn a record into a row, and openForm opens the dialog for
 * adding or editing. A click on a name goes through _openDetail, which pushes the items screen
 * with the context kept in _context. A usable row id decides what a row offers: without one its
 * name link is disabled and it can be neither edited nor deleted from its buttons.
 */
#include "modules/transport/pricelists/price_lists_page.h"

#include "core/base/json_utils.h"
#include "core/base/literal_caption.h"
#include "core/frames/list_frame.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/pricelists/price_list_detail_page.h"
#include "modules/transport/pricelists/price_list_form_dialog.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace transport {

namespace {

// The columns stand in the order of the values cells returns.
RecordPageDescription priceListsDescription()
{
    return {
        .objectName = u"transportPriceListsPage"_s,
        .title = pricingText(u"title"_s, u"Bảng giá"_s),
        .addText = pricingText(u"them"_s, u"Thêm bảng giá"_s),
        .permission = u"transport.pricing.manage"_s,
        .listKey = "lists",
        .columns = {{commonText(u"ten"_s, u"Tên"_s), 2},
                    {pricingText(u"tien_te"_s, u"Tiền tệ"_s), 1},
                    {pricingText(u"hieu_luc"_s, u"Hiệu lực"_s), 1},
                    {commonText(u"trang_thai"_s, u"Trạng thái"_s), 1}},
        .deleteTitle = pricingText(u"xoa_title"_s, u"Xoá bảng giá?"_s),
        .deleteNameKey = "name",
    };
}

} // namespace

// The base is built before _context, so it is given ctx as a copy and ctx is moved only
// afterwards; moving it into the base would leave _context with a moved-from value.
TransportPriceListsPage::TransportPriceListsPage(ModuleContext ctx, TransportRepository &repo,
                                                 QWidget *parent)
    : RecordPage(ctx, repo, priceListsDescription(), parent), _context(std::move(ctx))
{
    start();
}

QCoro::Task<boost::json::object> TransportPriceListsPage::loadAnswer()
{
    return _repo->priceLists();
}

QCoro::Task<boost::json::object> TransportPriceListsPage::deleteRecord(qint64 id)
{
    return _repo->deletePriceList(id);
}

WebRow TransportPriceListsPage::cells(const boost::json::object &r) const
{
    const QString name = asStr(member(r, "name"));
    // Qt reads "&" in a button caption as a shortcut mark, hence literalCaption; the accessible
    // name takes the plain text.
    auto *link = new QPushButton(literalCaption(name));
    link->setObjectName(u"priceListOpen"_s);
    link->setAccessibleName(name);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(kitFont(14, QFont::DemiBold));
    link->setStyleSheet(
        u"QPushButton { color: %1; border: none; padding: 0; text-align: left; }"_s.arg(
            AppColor::primary.name()));
    // cells is const, but a click has to call the non-const _openDetail. The lambda holds its own
    // copy of the record, and with link as the context object the connection ends with the button.
    auto *self = const_cast<TransportPriceListsPage *>(this);
    QObject::connect(link, &QPushButton::clicked, link, [self, r] { self->_openDetail(r); });
    // A list without a usable id has no items to open.
    link->setEnabled(rowId(r).has_value());
    return {WebCell::widget(link), WebCell(asStr(member(r, "currency"))),
            WebCell(asStr(member(r, "valid_from")) + u" → "_s + asStr(member(r, "valid_to"))),
            activeBadge(r)};
}

WebCell TransportPriceListsPage::actionsCell(const QList<boost::json::object> &records,
                                             qsizetype at)
{
    // Shown to everyone; a list without a usable id would be saved as a new one, and deleted
    // as record 0.
    const bool removable = canManage() && rowId(records.at(at)).has_value();
    // The buttons are made when the callback runs, so it holds the list by value and the index
    // stays valid after a reload. The size is known up front: 1 + 1 = 2 buttons when removable,
    // otherwise 1 for the edit button alone.
    return WebCell::lazyWidget(
        [this, records, at, removable] {
            const boost::json::object &record = records.at(at);
            auto *actions = new QWidget;
            auto *line = new QHBoxLayout(actions);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(2);
            QToolButton *edit =
                rowIconButton(Glyph::pen, AppColor::secondary, commonText(u"sua"_s, u"Sửa"_s),
                              u"transportEditButton"_s, [this, record] { editRecord(record); });
            edit->setEnabled(removable);
            line->addWidget(edit);
            if (removable)
                line->addWidget(held(rowIconButton(
                    Glyph::trash, AppColor::danger, commonText(u"xoa"_s, u"Xóa"_s),
                    u"transportDeleteButton"_s, [this, record] { askRemove(record); })));
            line->addStretch(1);
            return actions;
        },
        rowIconButtonsSize(1 + int(removable)));
}

QCoro::Task<DialogEnd> TransportPriceListsPage::openForm(std::optional<boost::json::object> record)
{
    return openSavingDialog(new PriceListFormDialog(*_repo, std::move(record), this));
}

void TransportPriceListsPage::_openDetail(const boost::json::object &record)
{
    // Checked here too, because openPriceListDetail needs a real id whatever the state of the
    // link.
    const std::optional<qint64> id = rowId(record);
    if (!id)
        return;
    // Not awaited: the click handler returns while the pushed screen stays open.
    runDetached(openPriceListDetail(this, *_repo, _context, *id, asStr(member(record, "name"))), {},
                &_life);
}

} // namespace transport
