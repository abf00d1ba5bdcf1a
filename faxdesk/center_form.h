// Places a window in the middle of its screen, by its outer size.
#pragma once

class QWidget;

namespace faxdesk {

void CenterForm(QWidget& window);

}  // namespace faxdesk
