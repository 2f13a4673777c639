#pragma once

// The day-by-day forecast of one room type's automatic prices: base and final price, the change
// and the rule that made it. Pushed with pushPage; it reads once and gives no answer.

#include "modules/pms/pms_repository.h"

#include <QString>
#include <QWidget>

class AnswerFrame;

class PricingForecastPage : public QWidget {
    Q_OBJECT
public:
    PricingForecastPage(PmsRepository &repo, qint64 roomTypeId, QString roomTypeName,
                        QWidget *parent = nullptr);
    ~PricingForecastPage() override;

private:
    QWidget *_table(const PmsRepository::PriceForecast &data);

    PmsRepository *_repo;
    qint64 _roomTypeId;
    QString _roomTypeName;
    AnswerFrame *_frame;
};
