#pragma once

// Every lead across the pipelines, paged on the server, searched and filtered by stage, status,
// source and assignee. Permitted staff add, edit and delete leads through the lead dialog; a
// row opens the lead's own page through `openDetail` (by default the pushed lead page), which
// yields true when it changed or deleted the lead.

#include "modules/crm/sales/sales_list_page.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <functional>
#include <utility>

template<typename T>
class FormDropdown;

class PipelineLeadsPage : public SalesListPage {
    Q_OBJECT
public:
    using DetailOpener = std::function<QCoro::Task<bool>(QWidget *from, CrmRepository &repo,
                                                         ModuleContext ctx, qint64 leadId)>;

    PipelineLeadsPage(ModuleContext ctx, QString key, CrmRepository &repo,
                      DetailOpener openDetail = {}, QWidget *parent = nullptr);
    ~PipelineLeadsPage() override;

    qint64 stageFilter() const { return _stageId; }
    const QString &statusFilter() const { return _status; }
    const QString &sourceFilter() const { return _source; }
    qint64 assigneeFilter() const { return _assigned; }

protected:
    QCoro::Task<CrmPage> fetch(qint64 page, QString query, qint64 status) override;
    std::optional<QCoro::Task<boost::json::object>> fetchLookups() override;
    QList<WebCol> columns() const override;
    QList<WebCell> cells(const boost::json::object &row) const override;
    void view(const boost::json::object &row) override { _open(row); }
    QCoro::Task<> edit(boost::json::object row) override;
    QCoro::Task<> remove(boost::json::object row) override;
    QCoro::Task<> add() override;

private:
    QCoro::Task<boost::json::object> _lookupsThenFilters();
    void _open(const boost::json::object &row);
    QWidget *_filters();
    // Brings the four drop-downs in line with the lookups and the filter values.
    void _refreshFilters();
    QWidget *_filter(QWidget *dropdown, const QString &label, int width = 170);
    WebCell _rowButtons(const boost::json::object &row);

    DetailOpener _openDetail;
    std::optional<boost::json::object> _options; // the lookups the filters were built from
    qint64 _stageId = 0;
    QString _status;
    QString _source;
    qint64 _assigned = 0;
    FormDropdown<qint64> *_stageBox = nullptr;
    FormDropdown<QString> *_statusBox = nullptr;
    FormDropdown<QString> *_sourceBox = nullptr;
    FormDropdown<qint64> *_assigneeBox = nullptr;
};

// The options of a filter in the order their values first occur; a value met again keeps its
// place and takes the later label.
template<typename T>
QList<std::pair<T, QString>> pipelineDistinctOptions(const QList<std::pair<T, QString>> &options)
{
    QList<std::pair<T, QString>> out;
    for (const auto &option : options) {
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const auto &o) { return o.first == option.first; });
        if (it == out.end())
            out.append(option);
        else
            it->second = option.second;
    }
    return out;
}

// The stage, status, source and assignee options of the lead list for `lookups` (none before
// they arrived), each led by its "all" entry.
QList<std::pair<qint64, QString>> pipelineStageOptions(const boost::json::object *lookups);
QList<std::pair<QString, QString>> pipelineStatusOptions();
QList<std::pair<QString, QString>> pipelineSourceOptions(const boost::json::object *lookups);
QList<std::pair<qint64, QString>> pipelineAssigneeOptions(const boost::json::object *lookups);
