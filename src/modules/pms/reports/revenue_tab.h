#pragma once

// The revenue of a date range by booking status (with a totals row) and by booking source.

#include "core/base/async.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class PmsRepository;
class AnswerFrame;
class QVBoxLayout;

class RevenueTab : public QWidget {
    Q_OBJECT
public:
    explicit RevenueTab(PmsRepository &repo, QWidget *parent = nullptr);
    ~RevenueTab() override;

    const QString &from() const { return _from; }
    const QString &to() const { return _to; }

private:
    void _reload();
    QWidget *_tables();
    QWidget *_statusTable();
    QWidget *_sourceTable();

    PageLifetime _life;
    PmsRepository &_repo;
    QString _from;
    QString _to;
    std::optional<boost::json::object> _report;
    AnswerFrame *_frame = nullptr;
};
