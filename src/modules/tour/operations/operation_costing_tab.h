#pragma once

// The money side of one departure: revenue, total cost and gross profit as the server counts
// them, and the cost lines, added through a dialog and deleted at a press. It loads when it is
// built, that is each time it is shown, and after each change.

#include "core/base/async.h"

#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class AnswerFrame;
class TourRepository;

class CostingTab : public QWidget {
    Q_OBJECT
public:
    CostingTab(TourRepository &repo, qint64 operationId, QWidget *parent = nullptr);
    ~CostingTab() override;

    // The name of the vendor of a cost line; ids compare as whole numbers, texts included.
    static QString vendorName(const boost::json::object &costing, const boost::json::value &id);

private:
    QCoro::Task<> _load();
    QCoro::Task<> _addCost();
    QCoro::Task<> _deleteCost(boost::json::object line);
    QWidget *_content();
    QWidget *_summary();
    QWidget *_lines();

    PageLifetime _life;
    TourRepository *_repo;
    qint64 _id;
    // The answer on screen, an empty one included.
    std::optional<boost::json::object> _costing;
    // One write at a time; the controls that start them are held until it and its reload
    // have answered.
    ActionRunner *_gate = nullptr;
    AnswerFrame *_frame = nullptr;
};
