#pragma once

// The day-by-day forecast of one room type's automatic prices: base and final price, the change
// and the rule that made it. Pushed with pushPage; it reads once and gives no answer.

#include "core/async.h"
#include "modules/pms/pms_repository.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

class PricingForecastPage : public QWidget {
    Q_OBJECT
public:
    PricingForecastPage(PmsRepository &repo, qint64 roomTypeId, QString roomTypeName,
                        QWidget *parent = nullptr);
    ~PricingForecastPage() override;

private:
    QCoro::Task<> _load();
    void _render();

    PageLifetime _life;
    PmsRepository *_repo;
    qint64 _roomTypeId;
    QString _roomTypeName;
    std::optional<PmsRepository::PriceForecast> _data;
    std::optional<QString> _error;
    QVBoxLayout *_column;
    QWidget *_body = nullptr;
};
