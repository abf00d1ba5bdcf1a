/*
 * Reads now from os::clock(), takes that moment's local calendar day, and builds the DATE for that
 * day with no time part.
 */
#include "today.h"

#include <chrono>
#include <ctime>

#include "automation/ole_date.h"
#include "os/clock.h"

double TodayAtMidnight() {
    const std::time_t now = std::chrono::system_clock::to_time_t(os::clock().now());
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the additions.
    const auto date = automation::make_date({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
    return date ? date->value : 0.0;
}
