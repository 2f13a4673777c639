#pragma once

// The collected answers of one survey on a page of its own: three summary tiles (responses,
// questions, anonymity), then one card per question with the spread of its answers and their
// shares, its average rating with stars, or its free-text answers. Read-only; pushed over the
// surveys list, it returns nothing.

#include "modules/crm/crm_detail_page.h"

#include <QColor>
#include <QString>
#include <boost/json/object.hpp>

class SurveyResultsPage : public CrmDetailPage {
    Q_OBJECT
public:
    SurveyResultsPage(CrmRepository &repo, qint64 surveyId, QWidget *parent = nullptr);
    ~SurveyResultsPage() override;

    // The label of a question type; a type outside the table is its own label.
    static QString typeLabel(const QString &type);
    // Each count's share of its question's counts, as a whole percent (halves away from zero);
    // 0 when the counts add up to nothing.
    static QList<qint64> percents(const QList<boost::json::object> &counts);
    // The stars filled for an average: the average rounded, halves away from zero.
    static int filledStars(double average);

private:
    QCoro::Task<boost::json::object> fetch() override;
    void render() override;
    QWidget *_stat(const QString &label, const QString &value, const QColor &color);
    QWidget *_questionCard(int index, const boost::json::object &entry);

    const qint64 _surveyId;
    QWidget *_barExtras = nullptr;
};

// Five painted stars, the first `filled` of them filled, the rest as outlines.
class SurveyStars : public QWidget {
    Q_OBJECT
public:
    explicit SurveyStars(int filled, QWidget *parent = nullptr);
    int filled() const { return _filled; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _filled;
};
