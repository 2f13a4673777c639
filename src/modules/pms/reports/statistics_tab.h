#pragma once

// The statistics tab: one month's guest sources, nationalities, occupancy, lead time and
// cancellations, and a date range's figures by room type with their CSV and PDF export.

#include "core/base/async.h"
#include "core/base/file_save.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class AnswerFrame;
class PmsRepository;
class QPushButton;
class QVBoxLayout;

class StatisticsTab : public QWidget {
    Q_OBJECT
public:
    StatisticsTab(PmsRepository &repo, SaveTextFunction saveText, SaveBytesFunction saveBytes,
                  QWidget *parent = nullptr);
    ~StatisticsTab() override;

    bool rangeMode() const { return _rangeMode; }
    const QString &month() const { return _month; }
    int year() const { return _year; }
    // The years the chooser offers, in order.
    static QList<int> yearChoices(int currentYear, int chosen);

private:
    void _setRangeMode(bool on);
    void _start(QCoro::Task<> task);
    QWidget *_sourceTab();
    QWidget *_rangeTab();
    void _loadBreakdown();
    void _loadRange();
    QCoro::Task<> _export(bool pdf);
    QCoro::Task<QString> _save(bool pdf, QString from, QString to);
    void _restyleSubTabs();

    PageLifetime _life;
    PmsRepository &_repo;
    SaveTextFunction _saveText;
    SaveBytesFunction _saveBytes;
    bool _rangeMode = false;
    QString _month;
    int _year;
    QString _from;
    QString _to;
    bool _rangeRequested = false;
    QPushButton *_sourceLabel = nullptr;
    QPushButton *_rangeLabel = nullptr;
    QWidget *_sourcePane = nullptr;
    QWidget *_rangePane = nullptr;
    AnswerFrame *_breakdownFrame = nullptr;
    AnswerFrame *_rangeFrame = nullptr;
};
