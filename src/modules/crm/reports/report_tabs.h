#pragma once

// The contents of the CRM report tabs, each drawn from its answer as the server sent it.
// Amounts are whole numbers without grouping; the revenue table's sum row is worked out here.

#include <QList>
#include <boost/json/object.hpp>

class QWidget;

QWidget *crmReportOverviewTab(const boost::json::object &data);
// `yearPicker` stands first, at the left.
QWidget *crmReportRevenueTab(const boost::json::object &data, QWidget *yearPicker);
QWidget *crmReportExpensesTab(const boost::json::object &data, QWidget *yearPicker);
QWidget *crmReportClientsTab(const QList<boost::json::object> &clients);
QWidget *crmReportProjectsTab(const boost::json::object &data);
