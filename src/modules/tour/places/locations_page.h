#pragma once

// The tenant's tour places: searched, filtered by continent and country, one server page at a
// time. Permitted staff add, edit and delete them and seed the built-in sets.

#include "core/base/async.h"
#include "modules/tour/tour_repository.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class ActionRunner;
class QLineEdit;
class ListFrame;
struct ListPage;
class QVBoxLayout;

class LocationsPage : public QWidget {
    Q_OBJECT
public:
    LocationsPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent = nullptr);
    ~LocationsPage() override;

    // The continent codes with their labels, in the order the filters offer them.
    static QList<std::pair<QString, QString>> _continents();
    // The label of a continent code; "—" for an empty or unknown code.
    static QString _continentLabel(const QString &code);

private:
    using Rows = QList<boost::json::object>;

    // The filter bar again when the answer's countries changed, and the seed result.
    void _showAnswer(const ListPage &shown);
    void _showSeeded();
    QWidget *_filters();
    QCoro::Task<> _openForm(std::optional<qint64> id);
    QCoro::Task<boost::json::object> _save(boost::json::object body, std::optional<qint64> id);
    QCoro::Task<> _seed(bool popular);

    PageLifetime _life;
    // One write at a time; the controls that start them are held until it and its reload
    // have answered.
    ActionRunner *_gate = nullptr;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;

    QString _search;
    std::optional<QString> _continent;
    std::optional<QString> _country;
    Rows _parents;
    Rows _countryCounts;
    std::optional<QString> _seeded;

    QVBoxLayout *_column = nullptr;
    QVBoxLayout *_barLayout = nullptr;
    QWidget *_bar = nullptr;
    ListFrame *_list = nullptr;
    QWidget *_seedCard = nullptr;
};
