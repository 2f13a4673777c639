#pragma once

// The full page that creates an automatic pricing rule or edits one: name, room type, priority,
// type and adjustment, and the condition of the chosen type (occupancy range, season with dates
// and weekdays, or event), on the form page frame (pushFormPage). The inputs of every type keep
// what was typed while the type changes; only those of the chosen type are sent.

#include "core/base/async.h"
#include "core/frames/form_page.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class PmsRepository;
class QLineEdit;
class QVBoxLayout;

class PricingRuleFormPage : public FormPage {
    Q_OBJECT
public:
    using Clock = std::function<QDate()>;

    PricingRuleFormPage(PmsRepository &repo, QList<boost::json::object> roomTypes,
                        std::optional<boost::json::object> rule, Clock today = {},
                        QWidget *parent = nullptr);
    ~PricingRuleFormPage() override;

private:
    bool _editing() const { return _rule.has_value(); }
    void _start(QCoro::Task<> task);
    QLineEdit *_text(const QString &name, const QString &value,
                     Qt::InputMethodHints type = Qt::ImhNone);
    QWidget *_dateBtn(const QString &name, const QString &label, QString *field);
    QCoro::Task<> _pick(QString *field);
    QCoro::Task<> _save();
    void _render();
    QWidget *_ruleCard();
    QWidget *_conditionCard();

    PageLifetime _life;
    PmsRepository *_repo;
    QList<boost::json::object> _roomTypes;
    std::optional<boost::json::object> _rule;
    Clock _clock;

    QLineEdit *_nameCtrl;
    QLineEdit *_priorityCtrl;
    QLineEdit *_valueCtrl;
    QLineEdit *_occMinCtrl;
    QLineEdit *_occMaxCtrl;
    QLineEdit *_eventNameCtrl;
    qint64 _roomTypeId = 0;
    QString _ruleType;
    QString _adjustmentType;
    bool _isActive = true;
    QString _seasonType;
    QString _dateFrom;
    QString _dateTo;
    QString _eventStart;
    QString _eventEnd;
    QSet<qint64> _days;

    QVBoxLayout *_column;
    QWidget *_body = nullptr;
};
