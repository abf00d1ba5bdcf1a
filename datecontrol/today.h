// Today at 00:00 as a DATE, by the os layer's clock (which tests set).
#pragma once

double TodayAtMidnight();
