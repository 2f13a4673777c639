/*
 * Builds the facilities tab from the answer's "facility_catalog" and lets a person change which
 * keys are ticked. _facilities is the one shared state: a tick or a group button edits that list,
 * then _refreshFacilities copies it back into the count, the rows and the group buttons. The cards
 * register their rows and buttons while they are built, so the first refresh has to come after
 * them. Saving sends the list as it stands and notes it as stored for the next load.
 */
#include "modules/pms/engine/booking_engine_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/pms/engine/check_row.h"
#include "modules/pms/pms_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QStringList facilityGroupKeys(const json::object &group)
{
    QStringList keys;
    for (const json::object &item : asList(member(group, "items")))
        keys << fieldText(item, "key");
    return keys;
}

bool facilityGroupFull(const QStringList &keys, const QStringList &chosen)
{
    // A group without items is not full; otherwise the loop would find nothing missing and the
    // button would offer to clear an empty group.
    if (keys.isEmpty())
        return false;
    for (const QString &k : keys)
        if (!chosen.contains(k))
            return false;
    return true;
}

QString facilityToggleLabel(bool full)
{
    return full ? t(u"admin.app.booking_engine.bo_chon_tat_ca"_s, u"Bỏ chọn tất cả"_s)
                : t(u"admin.app.booking_engine.chon_tat_ca"_s, u"Chọn tất cả"_s);
}

} // namespace

QWidget *BookingEnginePage::_facilitiesTab()
{
    auto *tab = new QWidget;
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *line = new QHBoxLayout;
    _facilityCount = new QLabel;
    _facilityCount->setObjectName(u"facilityCount"_s);
    _facilityCount->setTextFormat(Qt::PlainText);
    _facilityCount->setStyleSheet(colorSheet(AppColor::secondary));
    line->addWidget(_facilityCount);
    line->addStretch(1);
    if (_canManage()) {
        auto *save = new WebButton(
            t(u"admin.app.booking_engine.luu_tien_nghi"_s, u"Lưu tiện nghi"_s),
            [this] { _saveFacilities(); }, {.icon = Glyph::floppyDisk, .color = AppColor::success});
        save->setObjectName(u"facilitiesSaveButton"_s);
        // Listed so that _refreshBusy can reach the button while a save runs.
        _saveButtons << save;
        line->addWidget(save);
    }
    column->addLayout(line);
    // _data must be set by now: the answer handler stores it before it builds the tabs.
    for (const json::object &group : asList(member(*_data, "facility_catalog")))
        column->addWidget(_facilityCard(group));
    // Fills the count label, which has no text until here.
    _refreshFacilities();
    return tab;
}

QWidget *BookingEnginePage::_facilityCard(const json::object &group)
{
    const QStringList keys = facilityGroupKeys(group);
    QList<QWidget *> actions;
    if (_canManage()) {
        auto *toggle = new QPushButton(facilityToggleLabel(facilityGroupFull(keys, _facilities)));
        toggle->setObjectName(u"facilityGroupToggle"_s);
        toggle->setFlat(true);
        toggle->setCursor(Qt::PointingHandCursor);
        toggle->setStyleSheet(u"QPushButton { color: %1; border: none; padding: 4px 8px; }"_s.arg(
            AppColor::primary.name()));
        // Fullness is worked out again at click time from _facilities. With keys a, b, c and a, c
        // ticked, the first click adds only b and the next removes all three; keys of other groups
        // stay as they are.
        connect(toggle, &QPushButton::clicked, this, [this, keys] {
            if (facilityGroupFull(keys, _facilities)) {
                for (const QString &k : keys)
                    _facilities.removeAll(k);
            } else {
                for (const QString &k : keys)
                    if (!_facilities.contains(k))
                        _facilities << k;
            }
            _refreshFacilities();
        });
        _groupButtons.append({keys, toggle});
        actions << toggle;
    }
    auto *body = new QWidget;
    auto *flow = new FlowLayout(12, 2, body);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const json::object &item : asList(member(group, "items"))) {
        const QString key = fieldText(item, "key");
        CheckRow::OnChanged onChanged;
        // Without the manage right onChanged stays empty, so a row has no way to change
        // _facilities.
        if (_canManage())
            onChanged = [this, key](bool on) { _toggleFacility(key, on); };
        auto *row =
            new CheckRow(_facilities.contains(key), fieldText(item, "name"), std::move(onChanged));
        row->setObjectName(u"fac-"_s + key);
        // _refreshFacilities reads the key back from this property, so both must use the same
        // property name.
        row->setProperty("facilityKey", key);
        row->setFixedWidth(270);
        _facilityRows << row;
        flow->addWidget(row);
    }
    return new WebCard(
        body, {.title = fieldText(group, "label"), .accent = AppColor::border, .actions = actions});
}

void BookingEnginePage::_toggleFacility(const QString &key, bool on)
{
    // Removing first keeps the key from being listed twice. It also moves a key ticked again to
    // the end: a, b with a switched on becomes b, a.
    _facilities.removeAll(key);
    if (on)
        _facilities << key;
    _refreshFacilities();
}

void BookingEnginePage::_refreshFacilities()
{
    if (_facilityCount)
        _facilityCount->setText(t(u"admin.app.booking_engine.da_chon_tien_nghi"_s,
                                  u"Đã chọn {length} tiện nghi"_s,
                                  {{u"length"_s, json::value(qint64(_facilities.size()))}}));
    // Rows and buttons are held by guarded pointers, as a tab switch deletes them; one that is
    // gone is skipped.
    for (const QPointer<CheckRow> &row : _facilityRows)
        if (row)
            row->setValue(_facilities.contains(row->property("facilityKey").toString()));
    for (const auto &[keys, button] : _groupButtons)
        if (button)
            button->setText(facilityToggleLabel(facilityGroupFull(keys, _facilities)));
}

void BookingEnginePage::_saveFacilities()
{
    // A copy, so the keys sent and the keys noted as stored are the same even if ticks change
    // meanwhile.
    const QList<QString> keys = _facilities;
    const QString success =
        t(u"admin.app.booking_engine.da_luu_tien_nghi"_s, u"Đã lưu tiện nghi."_s);
    _actions->run([this, keys, success] {
        // The name "facilities" and the sorted form must match what the page compares when an
        // answer arrives, or the saved choice would not be recognised.
        return _run(_repo->saveFacilities(keys), success, {{u"facilities"_s, engineChoice(keys)}});
    });
}
