#pragma once

// The read-only parts of the group detail page, built from its detail answer.

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

class QWidget;

// The group's name and code in large type, its status badge at the right end.
QWidget *groupTitleLine(const boost::json::object &group);
// "Thông tin nhóm": two columns of label and value lines; `total` is the answer's sum.
QWidget *groupInfoCard(const boost::json::object &group, const boost::json::value &total);
// One chip per count of 1 or more, in the answer's order; null when there is none.
QWidget *groupCountChips(const boost::json::value &counts);
// "Tổng hợp theo loại phòng": booked, assigned and not yet assigned per room type.
QWidget *groupRollupCard(const boost::json::value &rollup);
