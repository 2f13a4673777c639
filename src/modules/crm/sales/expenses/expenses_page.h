#pragma once

// The expense list: searched, filtered by category (by name) and by a date range picked on the
// calendar, and paged on the server. Permitted staff record, change and delete expenses; a row
// tap edits the expense. There is no detail page.

#include "modules/crm/sales/sales_list_page.h"

#include <QPointer>

class QLineEdit;
class WebButton;
template<typename T>
class FormDropdown;

class ExpensesPage : public SalesListPage {
    Q_OBJECT
public:
    ExpensesPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent = nullptr);
    ~ExpensesPage() override;

protected:
    QCoro::Task<CrmPage> fetch(qint64 page, QString query, qint64 status) override;
    std::optional<QCoro::Task<boost::json::object>> fetchLookups() override;
    void lookupsArrived() override;
    QList<WebCol> columns() const override;
    QList<WebCell> cells(const boost::json::object &row) const override;
    void view(const boost::json::object &row) override;
    QCoro::Task<> edit(boost::json::object row) override;
    QCoro::Task<> remove(boost::json::object row) override;
    QCoro::Task<> add() override;

private:
    RecordForm _form();
    void _filters();
    void _setCategory(const QString &name);
    void _showCategory();
    QLineEdit *_dateFilter(const QString &label, const QString &name);
    QCoro::Task<> _pickDate(QPointer<QLineEdit> field);

    QString _category;
    bool _picking = false;
    FormDropdown<QString> *_categoryBox = nullptr;
    WebButton *_allCategories = nullptr;
    QLineEdit *_from = nullptr;
    QLineEdit *_to = nullptr;
};
