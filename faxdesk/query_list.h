// The query box of the main window: its 21 entries, each a number, a full stop and a title.
// The number selects a filter expression (query_expression.h).
#pragma once

#include <array>
#include <string_view>

class QComboBox;

namespace faxdesk {

inline constexpr std::array<std::string_view, 21> kQueryListTexts = {
    "0.  All Logs.",
    "1.  Pending Log.",
    "2.  Sending Log.",
    "3.  Completed Log.",
    "4.  Failed Log.",
    "5.  Received Log.",
    "6.  Sent from Current User.",
    "7.  Sent to Recipient Name.",
    "8.  Sent to Recipient Company.",
    "9.  Sent to Recipient FaxNumber.",
    "10. Sent Today.",
    "11. Sent in Last Week.",
    "12. Sent Prior to Last Week.",
    "13. Scheduled Today.",
    "14. Scheduled in Last Week.",
    "15. Scheduled Prior to Last Week.",
    "16. Failed Today.",
    "17. Failed in Last Week.",
    "18. Faxes with a Duration of greater then 2 minutes.",
    "19. Faxes sent that had to retry more than once.",
    "20. High Priority Faxes.",
};

// Empties the box, adds the entries in order and selects entry 0. The selection is made after
// the last entry is in, so the box's choice signal fires once, with the whole list present.
void FillQueryList(QComboBox& queryBox);

}  // namespace faxdesk
