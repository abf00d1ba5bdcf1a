/*
 * Fills the query box with the fixed entry list while its signals are blocked.
 */
#include "query_list.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QString>

namespace faxdesk {

void FillQueryList(QComboBox& queryBox) {
    {
        const QSignalBlocker quiet(queryBox);
        queryBox.clear();
        for (std::string_view text : kQueryListTexts)
            queryBox.addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        // Index -1 here makes the later choice of 0 a change that signals once.
        queryBox.setCurrentIndex(-1);
    }
    queryBox.setCurrentIndex(0);
}

}  // namespace faxdesk
