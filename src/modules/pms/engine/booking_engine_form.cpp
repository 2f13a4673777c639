/*
 * Moves the booking engine settings between the server's nested answer and the flat set of keys a
 * save sends. Three tables drive the reading: each entry ties a form key to its place in the
 * answer, so property_policies / children / free_age becomes "pp_children_free_age". fill() reads
 * an answer and asks LoadedInput, input by input, whether to keep what was typed; values() lists
 * the same inputs after a save. Both must use the same names ("text/", "select/", "flag/",
 * "cards", "fees") and the same shapes, or a stored input would not be matched with its edit.
 */
#include "modules/pms/engine/booking_engine_form.h"

#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/unsaved_input.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Where a form key is read from: section ("" = settings), sub-object, field, numeric.
struct EngineSource {
    const char *key;
    // Looked up as written, so the entries spell out their section, "settings" included.
    const char *section;
    // Empty where the field lies directly in the section.
    const char *sub;
    const char *field;
    // Makes fill() read the value with engineNum, so a missing number shows as "0"; otherwise it
    // is read as text.
    bool number;
};

// The order here is the order of engineTextKeys() and so of the text keys in body(). The first
// column is also the name sent to the server, so renaming one changes the request.
constexpr EngineSource kEngineTextSources[] = {
    {"hotel_name", "settings", "", "hotel_name", false},
    {"hotel_email", "settings", "", "hotel_email", false},
    {"hotel_phone", "settings", "", "hotel_phone", false},
    {"hotel_address", "settings", "", "hotel_address", false},
    {"google_map_url", "settings", "", "google_map_url", false},
    {"hotel_description", "settings", "", "hotel_description", false},
    {"zalo_oa_id", "settings", "", "zalo_oa_id", false},
    {"whatsapp_number", "settings", "", "whatsapp_number", false},
    {"primary_color", "settings", "", "primary_color", false},
    {"secondary_color", "settings", "", "secondary_color", false},
    {"google_analytics_id", "settings", "", "google_analytics_id", false},
    {"check_in_time", "settings", "", "check_in_time", false},
    {"check_out_time", "settings", "", "check_out_time", false},
    {"max_nights", "settings", "", "max_nights", true},
    {"max_rooms_per_booking", "settings", "", "max_rooms_per_booking", true},
    {"min_advance_days", "settings", "", "min_advance_days", true},
    {"max_advance_days", "settings", "", "max_advance_days", true},
    {"cp_free_cancel_days", "cancellation_policy", "", "free_cancel_days", true},
    {"cp_cancel_fee_percent", "cancellation_policy", "", "cancel_fee_percent", true},
    {"cp_deposit_percent", "cancellation_policy", "", "deposit_percent", true},
    {"pp_children_free_age", "property_policies", "children", "free_age", true},
    {"pp_extra_child_charge", "property_policies", "children", "extra_child_charge", true},
    {"pp_crib_charge", "property_policies", "children", "crib_charge", true},
    {"pp_extra_bed_charge", "property_policies", "children", "extra_bed_charge", true},
    {"pp_checkin_from", "property_policies", "guest_info", "checkin_from", false},
    {"pp_checkin_to", "property_policies", "guest_info", "checkin_to", false},
    {"pp_checkout_until", "property_policies", "guest_info", "checkout_until", false},
    {"pp_age_limit", "property_policies", "guest_info", "age_limit", true},
    {"pp_curfew", "property_policies", "guest_info", "curfew", false},
    {"terms_url", "settings", "", "terms_url", false},
    {"privacy_url", "settings", "", "privacy_url", false},
    {"notification_emails", "settings", "", "notification_emails", false},
};

// Flags are read with asFlag, so the last column plays no part here.
constexpr EngineSource kEngineFlagSources[] = {
    {"is_active", "settings", "", "is_active", false},
    {"payment_enabled", "settings", "", "payment_enabled", false},
    {"cp_non_refundable", "cancellation_policy", "", "non_refundable", false},
    {"pp_children_allowed", "property_policies", "children", "allowed", false},
    {"pp_cribs_available", "property_policies", "children", "cribs_available", false},
    {"pp_extra_beds_available", "property_policies", "children", "extra_beds_available", false},
    {"pp_cash_accepted", "property_policies", "payment", "cash_accepted", false},
    {"pp_bank_transfer", "property_policies", "payment", "bank_transfer", false},
    {"pp_wifi_available", "property_policies", "internet", "wifi_available", false},
    {"pp_wifi_free", "property_policies", "internet", "wifi_free", false},
    {"pp_address_required", "property_policies", "guest_info", "address_required", false},
    {"pp_phone_required", "property_policies", "guest_info", "phone_required", false},
};

// Select key, source, default.
struct EngineSelectSource {
    const char *key;
    const char *section;
    const char *sub;
    const char *field;
    // Shown when the answer holds no text for the select; it has to be one of the values
    // engineSelectOptions() gives for the key.
    const char *fallback;
};

constexpr EngineSelectSource kEngineSelectSources[] = {
    {"hotel_star_rating", "settings", "", "hotel_star_rating", "0"},
    {"cp_cancel_fee_type", "cancellation_policy", "", "cancel_fee_type", "first_night"},
    {"cp_noshow_fee_type", "cancellation_policy", "", "noshow_fee_type", "same"},
    {"cp_prepayment", "cancellation_policy", "", "prepayment", "no"},
    {"pp_wifi_location", "property_policies", "internet", "wifi_location", "all_rooms"},
};

// Walks one or two levels: "cancellation_policy" with an empty sub reads the field straight from
// the section, "property_policies" with "children" goes one object deeper. The result is a
// reference, so use it only while the answer lives.
const json::value &engineSourceValue(const json::object &answer, const char *section,
                                     const char *sub, const char *field)
{
    const json::value &outer = member(answer, section);
    const json::value &inner = *sub ? member(outer, sub) : outer;
    return member(inner, field);
}

// A template because the two table types share nothing but their `key` column.
template<typename Table>
QStringList engineKeysOf(const Table &table)
{
    QStringList keys;
    for (const auto &s : table)
        keys << QString::fromLatin1(s.key);
    return keys;
}

// Compares the stored value, not the translated label, and minds case.
bool engineHasValue(const EngineOptions &options, const QString &value)
{
    for (const auto &o : options)
        if (o.first == value)
            return true;
    return false;
}

// The fee rows as LoadedInput compares them: what each row shows.
QStringList engineFeeRows(const QList<std::shared_ptr<EngineFee>> &fees)
{
    QStringList rows;
    // The separator keeps the field borders visible: without it the names "ab", "c" and "a", "bc"
    // would compare as equal. The order of the rows counts too, unlike that of the cards.
    for (const auto &fee : fees)
        rows << QStringList{fee->name, fee->nameVi, fee->amount, fee->type, fee->per}.join(u'\x1f');
    return rows;
}

json::array engineTextArray(const QStringList &texts)
{
    json::array out;
    for (const QString &s : texts)
        out.push_back(toJson(s));
    return out;
}

} // namespace

const QStringList &engineTextKeys()
{
    // Built on the first call and kept, so callers may hold on to the reference.
    static const QStringList keys = engineKeysOf(kEngineTextSources);
    return keys;
}

const QStringList &engineFlagKeys()
{
    static const QStringList keys = engineKeysOf(kEngineFlagSources);
    return keys;
}

const QStringList &engineSelectKeys()
{
    static const QStringList keys = engineKeysOf(kEngineSelectSources);
    return keys;
}

// Built anew on each call, so the labels are looked up each time. A key that is not a select gives
// an empty list.
EngineOptions engineSelectOptions(const QString &key)
{
    if (key == u"hotel_star_rating") {
        EngineOptions stars;
        // Six options, "0 Sao" to "5 Sao"; 0 is needed because fill() shows it for a missing
        // rating.
        for (int i = 0; i <= 5; ++i)
            stars.append({QString::number(i), QString::number(i) + u" Sao"_s});
        return stars;
    }
    if (key == u"cp_cancel_fee_type")
        return {
            {u"first_night"_s, t(u"admin.app.booking_engine.dem_dau_tien"_s, u"Đêm đầu tiên"_s)},
            {u"percent"_s,
             t(u"admin.app.booking_engine.phan_tram_tong_tien"_s, u"Phần trăm tổng tiền"_s)},
            {u"none"_s, t(u"admin.app.booking_engine.mien_phi"_s, u"Miễn phí"_s)}};
    if (key == u"cp_noshow_fee_type")
        return {{u"same"_s, t(u"admin.app.booking_engine.giong_phi_huy"_s, u"Giống phí hủy"_s)},
                {u"full"_s, t(u"admin.app.booking_engine.tinh_phi_tron_ky_luu_tru"_s,
                              u"Tính phí trọn kỳ lưu trú"_s)}};
    if (key == u"cp_prepayment")
        return {{u"no"_s, t(u"admin.app.booking_engine.khong_yeu_cau"_s, u"Không yêu cầu"_s)},
                {u"deposit"_s, t(u"admin.app.booking_engine.dat_coc_2"_s, u"Đặt cọc %"_s)},
                {u"full"_s, t(u"admin.app.booking_engine.toan_bo"_s, u"Toàn bộ"_s)}};
    if (key == u"pp_wifi_location")
        return {{u"all_rooms"_s, t(u"admin.app.booking_engine.tat_ca_phong"_s, u"Tất cả phòng"_s)},
                {u"public_areas"_s,
                 t(u"admin.app.booking_engine.khu_vuc_chung"_s, u"Khu vực chung"_s)}};
    return {};
}

EngineOptions engineFeeTypes()
{
    return {{u"fixed"_s, t(u"admin.app.booking_engine.co_dinh"_s, u"Cố định"_s)},
            {u"percent"_s, t(u"admin.app.booking_engine.phan_tram"_s, u"Phần trăm"_s)}};
}

EngineOptions engineFeePers()
{
    return {{u"stay"_s, t(u"admin.app.booking_engine.theo_ky_luu_tru"_s, u"Theo kỳ lưu trú"_s)},
            {u"night"_s, t(u"admin.app.booking_engine.theo_dem"_s, u"Theo đêm"_s)},
            {u"person"_s, t(u"admin.app.booking_engine.theo_nguoi"_s, u"Theo người"_s)}};
}

QString engineNum(const json::value &v)
{
    const double d = asDouble(v);
    // NaN or infinity would otherwise reach the input as text.
    if (!std::isfinite(d))
        return u"0"_s;
    QString text = realText(d);
    // Only a closing ".0" is cut: "3.0" becomes "3", while "2.5" and "10.05" stay whole.
    if (text.endsWith(u".0"))
        text.chop(2);
    return text;
}

void EngineSettingsForm::fill(const json::object &answer, LoadedInput &loaded)
{
    // texts[key] creates a missing entry, so after a fill each key of the table is in the hash and
    // values() will list it. The same holds for the selects and flags below.
    for (const auto &s : kEngineTextSources) {
        const json::value &v = engineSourceValue(answer, s.section, s.sub, s.field);
        const QString key = QString::fromLatin1(s.key);
        loaded.refill(u"text/"_s + key, texts[key], s.number ? engineNum(v) : asStr(v));
    }
    for (const auto &s : kEngineSelectSources) {
        const json::value &v = engineSourceValue(answer, s.section, s.sub, s.field);
        QString value;
        // The rating is read as a number and turned into an option value: 4 gives "4", a missing
        // one "0". Its text is thus not empty and the table's fallback is not reached.
        if (std::string_view(s.key) == "hotel_star_rating")
            value = QString::number(asInt(v).value_or(0));
        else
            value = asStr(v);
        const QString key = QString::fromLatin1(s.key);
        loaded.refill(u"select/"_s + key, selects[key],
                      value.isEmpty() ? QString::fromLatin1(s.fallback) : value);
    }
    for (const auto &s : kEngineFlagSources) {
        const QString key = QString::fromLatin1(s.key);
        loaded.refill(u"flag/"_s + key, flags[key],
                      asFlag(engineSourceValue(answer, s.section, s.sub, s.field)));
    }

    const json::value &policies = member(answer, "property_policies");
    QStringList answerCards;
    const json::value &accepted = member(member(policies, "payment"), "accepted_cards");
    // Anything but an array counts as no cards. Repeated cards are dropped at their second place:
    // visa, jcb, visa gives visa, jcb.
    if (accepted.is_array())
        for (const json::value &card : accepted.as_array()) {
            const QString key = asStr(card);
            if (!answerCards.contains(key))
                answerCards << key;
        }
    // Compared in sorted form, so the same cards ticked in another order are no change. When the
    // answer is taken, its order becomes the tick order.
    if (!loaded.keeps(u"cards"_s, engineChoice(cards), engineChoice(answerCards)))
        cards = answerCards;

    QList<std::shared_ptr<EngineFee>> answerFees;
    const EngineOptions types = engineFeeTypes();
    const EngineOptions pers = engineFeePers();
    for (const json::object &f : asList(member(policies, "extra_fees"))) {
        auto fee = std::make_shared<EngineFee>();
        fee->name = fieldText(f, "name");
        fee->nameVi = fieldText(f, "name_vi");
        const QString type = fieldText(f, "type");
        // An unknown or missing type becomes "fixed", and body() then sends that. This must be
        // settled before the amount, whose text is formatted by type.
        fee->type = engineHasValue(types, type) ? type : u"fixed"_s;
        // The value as stored is kept beside its text, so body() can hand both to the reader of
        // the edited amount.
        fee->loaded = member(f, "amount");
        fee->amount = fee->loaded.is_null()     ? u"0"_s
                      : fee->type == u"percent" ? percentEditText(fee->loaded)
                                                : moneyEditText(fee->loaded);
        const QString per = fieldText(f, "per");
        // An unknown or missing unit becomes "stay", so the row has an option to show.
        fee->per = engineHasValue(pers, per) ? per : u"stay"_s;
        answerFees << fee;
    }
    // The fees are kept or replaced as one list: an edit in one row keeps all rows. Replacing
    // brings in new EngineFee objects, so a widget still holding an old one would edit a fee that
    // is no longer sent.
    if (!loaded.keeps(u"fees"_s, engineFeeRows(fees), engineFeeRows(answerFees)))
        fees = answerFees;
}

QHash<QString, QVariant> EngineSettingsForm::values() const
{
    QHash<QString, QVariant> out;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        out.insert(u"text/"_s + it.key(), it.value());
    for (auto it = selects.cbegin(); it != selects.cend(); ++it)
        out.insert(u"select/"_s + it.key(), it.value());
    for (auto it = flags.cbegin(); it != flags.cend(); ++it)
        out.insert(u"flag/"_s + it.key(), it.value());
    // Cards sorted and fees joined row by row, just as fill() hands them over for comparison.
    out.insert(u"cards"_s, engineChoice(cards));
    out.insert(u"fees"_s, engineFeeRows(fees));
    return out;
}

json::object EngineSettingsForm::body() const
{
    json::object body;
    // Numbers go out as text too: " 3 " in max_nights is sent as "3". A key without an entry is
    // sent as an empty text, so the body has the same keys each time.
    for (const QString &key : engineTextKeys())
        body[key.toStdString()] = toJson(texts.value(key).trimmed());
    for (const QString &key : engineFlagKeys())
        body[key.toStdString()] = flags.value(key, false);
    // The rating is the one select sent as a number: "4" gives 4, and a text that is no whole
    // number gives 0.
    bool starRead = false;
    const qint64 stars = selects.value(u"hotel_star_rating"_s).trimmed().toLongLong(&starRead);
    body["hotel_star_rating"] = starRead ? stars : 0;
    // The select keys other than the rating, written out by hand; a select added to the table has
    // to be added here as well to be sent.
    for (const char *key :
         {"cp_cancel_fee_type", "cp_noshow_fee_type", "cp_prepayment", "pp_wifi_location"})
        body[key] = toJson(selects.value(QString::fromLatin1(key)));
    body["pp_cards"] = engineTextArray(cards);
    // Fees travel as five parallel arrays, where one index is one fee: the second fee has its
    // name, amount, type and unit at index 1. Each pass must therefore push to all five; skipping
    // a value in one would shift the later fees.
    json::array names, namesVi, amounts, types, pers;
    for (const auto &fee : fees) {
        names.push_back(toJson(fee->name.trimmed()));
        namesVi.push_back(toJson(fee->nameVi.trimmed()));
        // A percentage fee holds a percentage, any other an amount of money.
        const auto read = fee->type == u"percent" ? editedPercent : editedMoney;
        // The reader gets the stored value along with the typed text; when it yields no number,
        // 0.0 is sent to keep the arrays in step.
        amounts.push_back(read(fee->amount, fee->loaded).value_or(0.0));
        types.push_back(toJson(fee->type));
        pers.push_back(toJson(fee->per));
    }
    body["pp_fee_name"] = std::move(names);
    body["pp_fee_name_vi"] = std::move(namesVi);
    body["pp_fee_amount"] = std::move(amounts);
    body["pp_fee_type"] = std::move(types);
    body["pp_fee_per"] = std::move(pers);
    return body;
}

QStringList engineChosenFacilities(const json::object &answer)
{
    QStringList keys;
    const json::value &chosen = member(answer, "facilities");
    // A facility is chosen by being a key of this object; the value beside it is not read. Any
    // other kind of value gives an empty choice.
    if (chosen.is_object())
        for (const auto &entry : chosen.as_object()) {
            const QString key = toQString(entry.key());
            if (!keys.contains(key))
                keys << key;
        }
    return keys;
}

// Takes a copy, so sorting leaves the caller's tick order alone: visa, jcb and jcb, visa both
// become jcb, visa.
QVariant engineChoice(QStringList keys)
{
    keys.sort();
    return keys;
}
