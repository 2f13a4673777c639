#pragma once

// The rich tooltip of a calendar bar: guest, stay, contact, money and notes on a dark card.

#include <QString>
#include <boost/json/object.hpp>

QString bookingTipHtml(const boost::json::object &booking);
