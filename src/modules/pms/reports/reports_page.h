#pragma once

// The hotel's reports: the revenue of a date range and, from its first visit on, the statistics
// tab. Both tabs keep their state while hidden.

#include "core/base/file_save.h"

#include <QSet>
#include <QString>
#include <QWidget>

class PmsRepository;
class PageTabStrip;
class RevenueTab;
class StatisticsTab;
class QVBoxLayout;

class ReportsPage : public QWidget {
    Q_OBJECT
public:
    ReportsPage(QString key, PmsRepository &repo, SaveTextFunction saveText = saveToDownloads,
                SaveBytesFunction saveBytes = saveBytesToDownloads, QWidget *parent = nullptr);

    const QString &key() const { return _key; }
    const QString &currentTab() const { return _current; }
    RevenueTab *revenueTab() const { return _revenue; }
    StatisticsTab *statisticsTab() const { return _statistics; }

private:
    void _go(const QString &tab);

    QString _key;
    PmsRepository &_repo;
    SaveTextFunction _saveText;
    SaveBytesFunction _saveBytes;
    QString _current = QStringLiteral("revenue");
    QSet<QString> _visited{QStringLiteral("revenue")};
    PageTabStrip *_strip = nullptr;
    QVBoxLayout *_tabsLayout = nullptr;
    RevenueTab *_revenue = nullptr;
    StatisticsTab *_statistics = nullptr;
};
